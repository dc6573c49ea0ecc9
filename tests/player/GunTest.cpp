// The gun: picked, its use button fires; a shot shows the flash, plays its clip, and a ray from
// the main camera that finds an object tagged "Nun" within 100 units calls her "NunDie" by name.
// Nothing else, and nothing farther, is touched. A held key blocks the pick without a word.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "platform/physics/Physics.h"
#include "player/Gun.h"
#include "player/MagicalWound.h"

using namespace vesper;
using namespace vesper::test;

namespace {

/// Stands in for the nun's defeat: the gun reaches it only by its registered name.
class NunDeathProbe : public Component {
 public:
  static inline int deaths = 0;
  void NunDie() { ++deaths; }
};

class GunTest : public PlayerTestBase {
 protected:
  void SetUp() override {
    PlayerTestBase::SetUp();
    if (!Registry::Instance().Find("NunDeath"))
      Registry::Instance().Register<NunDeathProbe>("NunDeath").Op("NunDie", &NunDeathProbe::NunDie);
    probed = Registry::Instance().Find("NunDeath") == Registry::Instance().FindByKey(Registry::KeyOf<NunDeathProbe>());
    NunDeathProbe::deaths = 0;
    gun = &Item<Gun>("Gun");
    gun->muzzleFlash = world.CreateObject("MuzzleFlash").ref();
    gun->muzzleFlash->SetActive(false);
  }
  SceneObject& Target(const std::string& tag, float distance) {
    SceneObject& o = world.CreateObject(tag);
    o.SetTag(tag);
    o.transform().SetPosition({0, 1.6f, distance});
    o.AddComponent<BoxCollider>();
    if (Component* c = o.AddComponent("NunDeath"); !c) ADD_FAILURE() << "NunDeath is not registered";
    world.System<PhysicsWorld>().SyncTransforms();
    return o;
  }
  Gun* gun = nullptr;
  bool probed = false;  // false once the nun's own NunDeath is registered: her tests cover it
};

TEST_F(GunTest, AShotDefeatsTheNunWithinAHundredUnitsOnly) {
  if (!probed) GTEST_SKIP() << "the nun's own NunDeath is registered";
  Press(*gun);
  EXPECT_EQ(gm->UseBtn->GetComponent<Image>()->sprite.path(), "sprites/shoot_icon.png");
  struct Case {
    const char* tag;
    float distance;
    int deaths;
  };
  const Case cases[] = {{"Nun", 50, 1}, {"Nun", 101, 0}, {"Untagged", 20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.distance));
    NunDeathProbe::deaths = 0;
    SceneObject& target = Target(c.tag, c.distance);
    gm->UseBtn->Press();
    EXPECT_EQ(NunDeathProbe::deaths, c.deaths);
    EXPECT_TRUE(gun->muzzleFlash->activeSelf());
    EXPECT_TRUE(gun->interacted);
    EXPECT_EQ(gun->transform().parent(), &hands->transform());
    world.Destroy(target);
    Frames(1);
  }
}

TEST_F(GunTest, AHeldKeyBlocksThePickSilently) {
  auto& k = Item<key>("Key");
  Press(k);
  gm->infoText->text = "";
  Press(*gun);
  EXPECT_FALSE(gun->interacted);
  EXPECT_EQ(gm->infoText->text, "");
}

TEST_F(GunTest, EachUseOfTheWandSpawnsOneMoreSpell) {
  auto& wand = Item<MagicalWound>("Wand");
  SceneObject& spell = world.CreateObject("Spell");
  spell.SetActive(false);
  wand.partical = spell.ref();
  wand.DUMMY = world.CreateObject("Tip").ref();
  wand.DUMMY->transform().SetPosition({1, 2, 3});
  Press(wand);
  EXPECT_EQ(gm->UseBtn->GetComponent<Image>()->sprite.path(), "sprites/spell_icon.png");
  gm->UseBtn->Press();
  const ObjectRef first = wand.CloneParticle;
  gm->UseBtn->Press();
  ASSERT_TRUE(first);
  ASSERT_TRUE(wand.CloneParticle);
  EXPECT_NE(first, wand.CloneParticle);
  EXPECT_TRUE(wand.CloneParticle->activeSelf());
  EXPECT_LT(Distance(wand.CloneParticle->transform().position(), {1, 2, 3}), 1e-5f);
  EXPECT_FALSE(spell.activeSelf());
  EXPECT_TRUE(wand.interacted);
}

}  // namespace

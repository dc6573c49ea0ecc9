// The gun: picked, its use button fires; a shot shows the flash, plays its clip, and a ray from
// the main camera that finds an object tagged "Nun" within 100 units defeats her through her own
// NunDeath (her body freezes). Nothing else, and nothing farther, is touched. A held key blocks
// the pick without a word.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "enemy/NunDeath.h"
#include "platform/physics/Physics.h"
#include "player/Gun.h"
#include "player/MagicalWound.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class GunTest : public PlayerTestBase {
 protected:
  void SetUp() override {
    PlayerTestBase::SetUp();
    gun = &Item<Gun>("Gun");
    gun->muzzleFlash = world.CreateObject("MuzzleFlash").ref();
    gun->muzzleFlash->SetActive(false);
  }
  /// A body carrying the nun's defeat, `distance` ahead of the camera; her defeat makes its
  /// rigid body kinematic, which is what the shot is judged by.
  SceneObject& Target(const std::string& tag, float distance) {
    world.BeginBuild();
    SceneObject& o = world.CreateObject(tag);
    o.SetTag(tag);
    o.transform().SetPosition({0, 1.6f, distance});
    o.AddComponent<BoxCollider>();
    o.AddComponent<RigidBody>().useGravity = false;
    o.AddComponent<NunDeath>();
    world.EndBuild();
    world.System<PhysicsWorld>().SyncTransforms();
    return o;
  }
  Gun* gun = nullptr;
};

TEST_F(GunTest, AShotDefeatsTheNunWithinAHundredUnitsOnly) {
  Press(*gun);
  EXPECT_EQ(gm->UseBtn->GetComponent<Image>()->sprite.path(), "sprites/shoot_icon.png");
  struct Case {
    const char* tag;
    float distance;
    bool defeated;
  };
  const Case cases[] = {{"Nun", 50, true}, {"Nun", 99, true}, {"Nun", 101, false}, {"Untagged", 20, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.distance));
    SceneObject& target = Target(c.tag, c.distance);
    gun->muzzleFlash->SetActive(false);
    gm->UseBtn->Press();
    EXPECT_EQ(target.GetComponent<RigidBody>()->isKinematic, c.defeated);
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

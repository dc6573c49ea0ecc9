// The nun's kill: hit sound, blood picture 1 or 2 (never 0), "Killed by nun", the ragdoll where
// the body stood facing her third child (once per life), and the lose panel 2 s of game time
// later, 2000 s of real time at the frozen time scale.
#include <gtest/gtest.h>

#include <set>

#include "PlayerFixture.h"
#include "platform/audio/SoundSource.h"
#include "player/PlayerDamage.h"

using namespace vesper;
using namespace vesper::test;

namespace {

// The scene holds everything a death touches: a body at (2, 0, -3), a hidden ragdoll, lose panel
// and blood picture, and a nun at (2, 0, 3). The cases call playerDie() directly through kill, so
// no contact or chase is needed to start a death.
class PlayerDamageTest : public PlayerTestBase {
 protected:
  void SetUp() override {
    PlayerTestBase::SetUp();
    world.BeginBuild();
    SceneObject& body = world.CreateObject("Player");
    body.transform().SetPosition({2, 0, -3});
    // The body is turned 40 degrees while the nun's face lies straight ahead along z, so a ragdoll
    // that merely copied the body's rotation would fail the facing check.
    body.transform().SetEulerAngles({0, 40, 0});
    body.AddComponent<RigidBody>();
    gm->Player = body.ref();
    SceneObject& ragdoll = world.CreateObject("PlayerRagdoll");
    ragdoll.SetActive(false);
    gm->PlayerRagdoll = ragdoll.ref();
    gm->losePanel = world.CreateObject("LosePanel").ref();
    gm->losePanel->SetActive(false);
    SceneObject& blood = world.CreateObject("BloodImage");
    blood.SetActive(false);
    gm->blood_Image = &blood.AddComponent<Image>();
    // Alpha starts at 0, so the later check for 1 shows that the death itself made the picture
    // opaque.
    blood.GetComponent<Image>()->color = {1, 0, 0, 0};
    SceneObject& nun = world.CreateObject("Nun");
    nun.transform().SetPosition({2, 0, 3});
    auto& hit = nun.AddComponent<SoundSource>();
    hit.playOnAwake = false;
    hit.clip = Asset<SoundClip>("sounds/player/hit.sfx.json");
    kill = &nun.AddComponent<PlayerDamage>();
    kill->bloodImages = {Asset<Sprite>("b0.png"), Asset<Sprite>("b1.png"), Asset<Sprite>("b2.png")};
    kill->bloodImage = gm->blood_Image;
    // Robe and Head fill child slots 0 and 1, which makes Veil the third child. Another child
    // created before it would change where the ragdoll looks.
    world.CreateObject("Robe", &nun.transform());
    world.CreateObject("Head", &nun.transform());
    SceneObject& face = world.CreateObject("Veil", &nun.transform());
    face.transform().SetLocalPosition({0, 1.7f, 0});
    world.EndBuild();
    Frames(1);
  }
  PlayerDamage* kill = nullptr;
};

TEST_F(PlayerDamageTest, TheBodyGivesWayToTheRagdollAndTheLosePanelFollowsTwoSecondsLater) {
  const Vec3 stood = gm->Player->transform().position();
  kill->playerDie();
  EXPECT_TRUE(kill->GetComponent<SoundSource>()->isPlaying());
  EXPECT_TRUE(gm->Player->GetComponent<RigidBody>()->isKinematic);
  EXPECT_TRUE(Shown(gm->blood_Image.Get()));
  EXPECT_FLOAT_EQ(gm->blood_Image->color.a, 1);
  const std::string drawn = gm->blood_Image->sprite.path();
  EXPECT_TRUE(drawn == "b1.png" || drawn == "b2.png") << drawn;
  EXPECT_EQ(gm->warningText->text, "Killed by nun");
  Frames(1);
  EXPECT_FALSE(gm->Player->activeSelf());
  ASSERT_TRUE(gm->PlayerRagdoll->activeSelf());
  const Transform& rag = gm->PlayerRagdoll->transform();
  EXPECT_LT(Distance(rag.position(), stood), 1e-5f);
  // From (2, 0, -3) to (2, 1.7, 3) is (0, 1.7, 6), about (0, 0.27, 0.96) once normalized, so the
  // ragdoll must pitch up as well as turn.
  const Vec3 toFace = (Vec3{2, 1.7f, 3} - stood).Normalized();
  EXPECT_LT(Distance(rag.forward(), toFace), 1e-4f);
  EXPECT_FALSE(kill->ragDollActive);
  // With the single frame above, this ends near 1.92 s and the next wait near 2.07 s, which
  // brackets the 2 s delay.
  Seconds(1.9);
  EXPECT_FALSE(gm->losePanel->activeSelf());
  Seconds(0.15);
  EXPECT_TRUE(gm->losePanel->activeSelf());
  EXPECT_EQ(Count("gameOver"), 1);

  // A second death in the same life: no second swap, but the panel again 2 s later.
  gm->losePanel->SetActive(false);
  // The far position is a marker: a second swap would move the ragdoll back to the body's place.
  gm->PlayerRagdoll->transform().SetPosition({9, 9, 9});
  kill->playerDie();
  Seconds(2.05);
  EXPECT_TRUE(gm->losePanel->activeSelf());
  EXPECT_LT(Distance(gm->PlayerRagdoll->transform().position(), {9, 9, 9}), 1e-5f);
}

TEST_F(PlayerDamageTest, BloodIsEntryOneOrTwoNeverZero) {
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    kill->playerDie();
    seen.insert(gm->blood_Image->sprite.path());
  }
  // Comparing the whole set catches both a draw of entry 0 and an entry that never came up in 60
  // draws.
  EXPECT_EQ(seen, (std::set<std::string>{"b1.png", "b2.png"}));
}

TEST_F(PlayerDamageTest, AtTheFrozenTimeScaleThePanelWaitsTwoThousandSeconds) {
  // Each 1 s step now adds 0.001 s of game time: 1999 steps reach 1.999 s, and two more reach
  // 2.001 s.
  world.SetTimeScale(0.001f);
  kill->playerDie();
  for (int i = 0; i < 1999; ++i) world.Step(1);
  EXPECT_FALSE(gm->losePanel->activeSelf());
  for (int i = 0; i < 2; ++i) world.Step(1);
  EXPECT_TRUE(gm->losePanel->activeSelf());
}

TEST_F(PlayerDamageTest, HidingTheNunEndsTheDeathBeforeThePanel) {
  kill->playerDie();
  Seconds(1);
  // Another 2 s pass after this, 3 s in all, so a wait that outlived the hidden nun would have
  // shown the panel.
  kill->object().SetActive(false);
  Seconds(2);
  EXPECT_FALSE(gm->losePanel->activeSelf());
}

TEST_F(PlayerDamageTest, ATooShortPictureListIsNamedAndTheRestGoesOn) {
  // Only entry 0 is left, so whichever of 1 and 2 is drawn lies past the end.
  kill->bloodImages.resize(1);
  kill->playerDie();
  EXPECT_GE(Count("\"bloodImages\" has 1 entries"), 1);
  EXPECT_EQ(gm->warningText->text, "Killed by nun");
  Seconds(2.1);
  EXPECT_TRUE(gm->losePanel->activeSelf());
}

}  // namespace

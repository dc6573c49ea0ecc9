// Crates: pressing only says how they open; the axe hitting one reveals and drops its content,
// sets "crateBroke" and hides the crate a second later, and a second hit meanwhile changes
// nothing.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "player/Crate.h"

using namespace vesper;
using namespace vesper::test;

namespace {

using CrateTest = PlayerTestBase;

// The two tests reach a Crate by different ways: a press, which only writes the sentence, and
// collision events passed straight to OnCollisionEnter, so no physics contact has to occur. The
// breaking test then moves the world clock past the hide delay and checks what became of the crate
// and its children.
TEST_F(CrateTest, PressingOnlyExplains) {
  auto& crate = world.CreateObject("Crate").AddComponent<Crate>();
  Press(crate);
  EXPECT_EQ(gm->infoText->text, "This crate contains something.Use axe to open it");
  EXPECT_EQ(crate.sentence, gm->infoText->text);
  EXPECT_FALSE(crate.interacted);
}

TEST_F(CrateTest, TwoAxeHitsWithinASecondBreakItOnce) {
  AssetCache::SetContentRoot(VESPER_SOURCE_DIR "/content");
  world.BeginBuild();
  SceneObject& o = world.CreateObject("Crate");
  o.transform().SetPosition({1, 0, 2});
  auto& anim = o.AddComponent<Animator>();
  anim.controller = Asset<AnimatorController>("prefabs/player/anim/Crate.controller.json");
  auto& crate = o.AddComponent<Crate>();
  SceneObject& content = world.CreateObject("Crowbar", &o.transform());
  // The content starts hidden, so its later active state can only come from the hit. The rags
  // start shown, which proves that visible children are dropped too.
  content.SetActive(false);
  SceneObject& rags = world.CreateObject("Rags", &o.transform());
  world.EndBuild();
  Frames(1);

  crate.OnCollisionEnter(HitBy("Untagged"));
  EXPECT_EQ(Count("CrateBrake"), 0);
  crate.OnCollisionEnter(HitBy("Axe"));
  EXPECT_TRUE(content.activeSelf());
  EXPECT_EQ(content.transform().parent(), nullptr);
  EXPECT_EQ(rags.transform().parent(), nullptr);
  // Leaving the parent must keep the world position: the child sits at the crate's (1, 0, 2), and
  // keeping its local pose instead would move it to the origin.
  EXPECT_LT(Distance(content.transform().position(), {1, 0, 2}), 1e-5f);
  EXPECT_TRUE(anim.GetBool("crateBroke"));
  Seconds(0.5);
  crate.OnCollisionEnter(HitBy("Axe"));
  EXPECT_EQ(Count("CrateBrake"), 2);
  EXPECT_TRUE(o.activeSelf());
  // This makes 1.05 s since the first hit but only 0.55 s since the second, so a second hit that
  // restarted the delay would leave the crate visible here.
  Seconds(0.55);
  EXPECT_FALSE(o.activeSelf());
  EXPECT_TRUE(content.activeSelf());
}

}  // namespace

// The per-cutscene starter: its cutscene goes through the registered manager, its override
// timeline plays on the player it is handed (skip: 0.2 s before the end, covered with the
// manager's skip), and what it does without a manager, a player or a skip button.
#include <gtest/gtest.h>

#include "cutscenes/TimelineController.h"
#include "tests/cutscenes/CutsceneFixture.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class TimelineControllerTest : public CutsceneTest {
 protected:
  TimelineController& Controller() { return world.CreateObject("Controller").AddComponent<TimelineController>(); }
};

TEST_F(TimelineControllerTest, PlayStartsItsCutsceneThroughTheManager) {
  Timelines(10);
  Frames(1);
  TimelineController& c = Controller();
  c.Cutscene = Cutscene::Acitvity18MagicSpellTimeLine;
  ASSERT_EQ(Registry::Call(c, "Play", {}), Registry::CallResult::Ok);
  EXPECT_EQ(ShownContent(), std::vector<int>{11});
  EXPECT_EQ(director->asset.path(), "test/cut9.timeline.json");
  EXPECT_TRUE(director->IsPlaying());

  world.Destroy(manager->object());
  Frames(1);
  c.Play();
  EXPECT_TRUE(Logged("TimelineController \"Controller\": no TimelineManager in the scene; cutscene 11 not played"));
}

TEST_F(TimelineControllerTest, OverrideWithoutSkipButtonStillPlays) {
  TimelineController& c = Controller();
  c.SkipCutscene();  // nothing played yet: nothing to jump
  EXPECT_TRUE(Logged("nothing to skip"));

  c.OverideThisTimeline = MakeTimeline("override", 4);
  TimelinePlayer& other = OtherPlayer("OverridePlayer");
  // Bound on the scene, the player comes as a component reference.
  ASSERT_EQ(Registry::Call(c, "PlayThisTimeline", Value(ComponentLink{other.object().ref(), "TimelinePlayer"})),
            Registry::CallResult::Ok);
  EXPECT_TRUE(Logged("NoSkipButtton"));
  EXPECT_TRUE(other.IsPlaying());
  EXPECT_EQ(other.asset.path(), "test/override.timeline.json");
  Seconds(1);
  c.SkipCutscene();
  EXPECT_NEAR(other.time(), 3.8, 1e-9);

  c.PlayThisTimeline(Ref<TimelinePlayer>());
  EXPECT_TRUE(Logged("PlayThisTimeline was given no timeline player"));
}

}  // namespace

// The legacy clip player: the default clip and clips by name, once and looping wrap (as authored
// or forced), events every pass, shown/hidden curves; and clip files with mistakes in them.
#include <gtest/gtest.h>

#include "platform/anim/Animation.h"
#include "tests/platform/anim/AnimFixture.h"

using namespace vesper;
using namespace animtest;

namespace {

class AnimationTest : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    // Opens over one second, calls Mark("open") at 0.5 and hides the "Latch" child at the end.
    Clip("test/open.clip.json", R"({"name": "Open", "length": 1, "curves": [
      {"property": "localEulerAngles.y", "keys": [[0, 0], [1, 90]]},
      {"path": "Latch", "property": "active", "interpolation": "step", "keys": [[0, 1], [1, 0]]}],
      "events": [{"time": 0.5, "op": "Mark", "arg": "open"}]})");
    Clip("test/spin.clip.json", R"({"name": "Spin", "length": 0.5, "wrap": "loop", "curves": [
      {"property": "localPosition.x", "keys": [[0, 0], [0.5, 1]]}],
      "events": [{"time": 0, "op": "Ping"}]})");
    box = &world.CreateObject("Box");
    latch = &world.CreateObject("Latch", &box->transform());
    box->AddComponent<Probe>();
    anim = &box->AddComponent<Animation>();
    anim->clip = Asset<AnimationClip>("test/open.clip.json");
    anim->clips = {Asset<AnimationClip>("test/spin.clip.json")};
  }

  SceneObject* box = nullptr;
  SceneObject* latch = nullptr;
  Animation* anim = nullptr;
};

TEST_F(AnimationTest, TheDefaultClipPlaysOnceAndHoldsItsLastPose) {
  anim->Play();
  world.Step(kDt);  // samples the start
  Run(0.5);
  EXPECT_TRUE(anim->isPlaying());
  EXPECT_NEAR(box->transform().localEulerAngles().y, 45, 1e-3);
  EXPECT_TRUE(latch->activeSelf());
  Run(0.5);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_NEAR(box->transform().localEulerAngles().y, 90, 1e-3);
  EXPECT_FALSE(latch->activeSelf());
  EXPECT_EQ(calls, (std::vector<Call>{{"open", 0.625}}));

  // Playing a finished clip starts it over.
  anim->Play();
  EXPECT_TRUE(anim->isPlaying());
  Run(1.125);
  EXPECT_EQ(calls.size(), 2u);
}

// What a clip does after its length: as authored, or as the wrap mode set on the player (the
// music box sets "once" before playing a clip that may be authored to loop).
TEST_F(AnimationTest, WrapModeDecidesWhetherItStops) {
  struct Case {
    const char* clip;
    AnimationWrapMode mode;
    bool playingAfter;
    size_t eventsAfter;  // in 1.5 s
  };
  const Case cases[] = {
      {"Open", AnimationWrapMode::Default, false, 1},
      {"Open", AnimationWrapMode::Loop, true, 2},     // 0.5 and 1.5
      {"Spin", AnimationWrapMode::Default, true, 4},  // 0, 0.5, 1, 1.5
      {"Spin", AnimationWrapMode::Once, false, 1},    // 0 only: no second pass
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + " mode " + std::to_string(int(c.mode)));
    calls.clear();
    anim->Stop();
    anim->wrapMode = c.mode;
    ASSERT_TRUE(anim->Play(c.clip));
    world.Step(kDt);
    Run(1.5);
    EXPECT_EQ(anim->isPlaying(), c.playingAfter);
    EXPECT_EQ(calls.size(), c.eventsAfter);
  }
}

TEST_F(AnimationTest, PlayingByNameSwitchesClipsAndUnknownNamesChangeNothing) {
  EXPECT_TRUE(anim->Play("Spin"));
  world.Step(kDt);
  EXPECT_TRUE(anim->IsPlaying("Spin"));
  EXPECT_FALSE(anim->Play("Close"));
  EXPECT_TRUE(Warned("no clip \"Close\""));
  EXPECT_TRUE(anim->IsPlaying("Spin"));
  // Through the registry, as a scene callback would.
  EXPECT_EQ(Registry::Call(*anim, "Play", Value("Open")), Registry::CallResult::Ok);
  EXPECT_EQ(anim->currentClip(), "Open");
  EXPECT_EQ(Registry::Call(*anim, "Stop", Value()), Registry::CallResult::Ok);
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, PlaysAutomaticallyWhenFirstShown) {
  world.BeginBuild();
  SceneObject& trap = world.CreateObject("Trap");
  auto& a = trap.AddComponent<Animation>();
  a.clip = Asset<AnimationClip>("test/spin.clip.json");
  SceneObject& still = world.CreateObject("Still");
  auto& b = still.AddComponent<Animation>();
  b.clip = Asset<AnimationClip>("test/spin.clip.json");
  b.playAutomatically = false;
  world.EndBuild();
  EXPECT_TRUE(a.isPlaying());
  EXPECT_FALSE(b.isPlaying());
}

TEST(AnimationClipTest, RejectsMistakesWithTheirPlace) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"curves": []})", "\"length\" is required"},
      {R"({"length": 1, "wrap": "pingpong"})", "\"wrap\": expected"},
      {R"({"length": 1, "curves": [{"property": "color.r", "keys": [[0, 1]]}]})", nullptr},  // a component field
      {R"({"length": 1, "curves": [{"property": "localPosition.w", "keys": [[0, 1]]}]})", "unknown property"},
      {R"({"length": 1, "curves": [{"property": "active", "keys": []}]})", "at least one key"},
      {R"({"length": 1, "curves": [{"property": "active", "keys": [[1, 0], [0, 1]]}]})", "time order"},
      {R"({"length": 1, "curves": [{"property": "active", "keys": [[0]]}]})", "a key is [time, value]"},
      {R"({"length": 1, "events": [{"time": 2, "op": "X"}]})", "within the clip's length"},
      {R"({"length": 1, "events": [{"time": 0, "op": ""}]})", "cannot be empty"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto clip = AnimationClip::FromJson("a.json", c.json, error);
    if (!c.message) {
      EXPECT_TRUE(clip) << c.json << " -> " << error;
      continue;
    }
    EXPECT_FALSE(clip) << c.json;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " -> " << error;
    EXPECT_EQ(error.rfind("a.json:1:", 0), 0u) << error;
  }
}

}  // namespace

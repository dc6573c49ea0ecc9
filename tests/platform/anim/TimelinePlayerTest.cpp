// Timelines on the scene: tracks bound by name or binding, activation, animation and event tracks
// over time, skipping by setting the time, looping, and timeline files with mistakes in them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/anim/TimelinePlayer.h"
#include "tests/platform/anim/AnimFixture.h"

using namespace vesper;
using namespace animtest;

namespace {

const char* kCutscene = R"({
  "duration": 2,
  "tracks": [
    {"name": "Door", "type": "activation", "clips": [{"start": 0.5, "end": 1.5}], "after": "revert"},
    {"name": "Lift", "type": "animation", "clips": [{"start": 0, "end": 2, "clip": "test/rise.clip.json"}]},
    {"name": "Actor", "type": "event", "events": [
      {"time": 1.75, "op": "Ping"},
      {"time": 0, "op": "Mark", "arg": "start"},
      {"time": 1, "op": "Mark", "arg": "middle"}
    ]}
  ]
})";

class TimelinePlayerTest : public AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    Clip("test/rise.clip.json", R"({"length": 2, "curves": [
      {"property": "localPosition.y", "keys": [[0, 0], [2, 4]]}]})");
    Timeline("test/cutscene.timeline.json", kCutscene);
    SceneObject& d = world.CreateObject("Director");
    door = &world.CreateObject("Door", &d.transform());
    lift = &world.CreateObject("Lift", &d.transform());
    // Not below the director: reached through an explicit binding.
    actor = &world.CreateObject("Actor");
    actor->AddComponent<Probe>();
    player = &d.AddComponent<TimelinePlayer>();
    player->SetBinding("Actor", actor->ref());
    player->stopped.AddListener([this] { calls.push_back({"stopped", world.time().time}); });
  }

  SceneObject* door = nullptr;
  SceneObject* lift = nullptr;
  SceneObject* actor = nullptr;
  TimelinePlayer* player = nullptr;
};

TEST_F(TimelinePlayerTest, PlaysEveryTrackOverTime) {
  player->Play(Asset<TimelineAsset>("test/cutscene.timeline.json"));
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_DOUBLE_EQ(player->duration(), 2);
  EXPECT_FALSE(door->activeSelf());  // outside its activation clip
  EXPECT_EQ(Names(), (std::vector<std::string>{"start"}));

  Run(0.5);
  EXPECT_TRUE(door->activeSelf());
  EXPECT_FLOAT_EQ(lift->transform().localPosition().y, 1);
  EXPECT_DOUBLE_EQ(player->time(), 0.5);

  Run(1.5);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(player->state(), TimelineState::Stopped);
  EXPECT_DOUBLE_EQ(player->time(), 0);
  EXPECT_TRUE(door->activeSelf());  // "revert": shown again, as before the start
  EXPECT_FLOAT_EQ(lift->transform().localPosition().y, 4);
  EXPECT_EQ(calls, (std::vector<Call>{{"start", 0}, {"middle", 1}, {"Ping", 1.75}, {"stopped", 2}}));
}

TEST_F(TimelinePlayerTest, SettingTheTimeJumpsWithoutCallingTheEventsPassed) {
  player->Play(Asset<TimelineAsset>("test/cutscene.timeline.json"));
  world.Step(kDt);
  player->time(1.5);
  // The state at 1.5 at once: the door's clip ended, the lift three quarters up.
  EXPECT_FALSE(door->activeSelf());
  EXPECT_FLOAT_EQ(lift->transform().localPosition().y, 3);
  Run(0.5);
  EXPECT_EQ(Names(), (std::vector<std::string>{"start", "Ping", "stopped"}));

  // Past the end clamps to it; the timeline then ends on the next frame with no event.
  calls.clear();
  player->Play();
  player->time(99);
  EXPECT_DOUBLE_EQ(player->time(), 2);
  world.Step(kDt);
  EXPECT_EQ(Names(), (std::vector<std::string>{"start", "stopped"}));
}

TEST_F(TimelinePlayerTest, PauseHoldsAndLoopingCallsEventsEveryPass) {
  player->wrap = TimelineWrap::Loop;
  player->Play(Asset<TimelineAsset>("test/cutscene.timeline.json"));
  Run(0.25);
  player->Pause();
  Run(1);
  EXPECT_DOUBLE_EQ(player->time(), 0.25);
  EXPECT_EQ(player->state(), TimelineState::Paused);
  player->Play();  // resumes
  Run(4);          // to 4.25: passes at 0, 2 and 4
  EXPECT_EQ(Names(), (std::vector<std::string>{"start", "middle", "Ping", "start", "middle", "Ping", "start"}));
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_DOUBLE_EQ(player->time(), 0.25);
}

TEST_F(TimelinePlayerTest, AnEventThatStopsTheTimelineEndsItThere) {
  // Two events at the same moment: the first stops the player, so the second never runs.
  Timeline("test/stop.timeline.json", R"({"duration": 1, "tracks": [
    {"name": "Director", "type": "event", "events": [{"time": 0.5, "op": "Stop", "component": "TimelinePlayer"}]},
    {"name": "Actor", "type": "event", "events": [{"time": 0.5, "op": "Ping"}]}]})");
  player->SetBinding("Director", player->object().ref());
  player->Play(Asset<TimelineAsset>("test/stop.timeline.json"));
  Run(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"stopped"}));
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(TimelinePlayerTest, AnUnboundTrackWarnsOnceAndTheRestPlays) {
  player->bindingTracks.clear();
  player->bindingObjects.clear();
  player->Play(Asset<TimelineAsset>("test/cutscene.timeline.json"));
  Run(2);
  EXPECT_TRUE(Warned("track \"Actor\""));
  EXPECT_TRUE(calls.size() == 1 && calls[0].what == "stopped");
  EXPECT_FLOAT_EQ(lift->transform().localPosition().y, 4);
}

// An unbound track keeps the object it found below the player, and finds the one put in its
// place when that object is destroyed mid-play.
TEST_F(TimelinePlayerTest, AnUnboundTrackFindsAReplacedObject) {
  player->Play(Asset<TimelineAsset>("test/cutscene.timeline.json"));
  Run(0.5);
  EXPECT_FLOAT_EQ(lift->transform().localPosition().y, 1);
  world.Destroy(*lift);
  Run(0.1);
  lift = &world.CreateObject("Lift", &player->transform());
  Run(0.4);
  ASSERT_TRUE(player->IsPlaying());
  EXPECT_FLOAT_EQ(lift->transform().localPosition().y, 2 * float(player->time()));  // the clip rises 2 per second
  EXPECT_GT(lift->transform().localPosition().y, 1.5f);
}

// Timeline files come through the registered loader from the content folder, and scene callbacks
// reach the player's operations by name.
TEST_F(TimelinePlayerTest, LoadsFromContentAndPlaysByName) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("vesper-timeline-" + std::to_string(::getpid()));
  fs::create_directories(dir / "timelines");
  std::ofstream(dir / "timelines/cut.timeline.json") << kCutscene;
  std::ofstream(dir / "timelines/bad.timeline.json") << "{\"tracks\": [\n  {\"name\": \"A\", \"type\": \"sound\"}]}";
  std::string root = AssetCache::ContentRoot();
  AssetCache::SetContentRoot(dir.string());

  ASSERT_EQ(Registry::Call(*player, "Play", Value("timelines/cut.timeline.json")), Registry::CallResult::Ok);
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_EQ(player->asset.path(), "timelines/cut.timeline.json");
  const FieldInfo* time = player->type()->FindField("time");
  ASSERT_TRUE(time);
  std::string err;
  ASSERT_TRUE(time->set(*player, Value(1.0), err)) << err;
  EXPECT_DOUBLE_EQ(player->time(), 1);

  std::string error;
  EXPECT_FALSE(AssetCache::Load<TimelineAsset>("timelines/bad.timeline.json", &error));
  EXPECT_NE(error.find("timelines/bad.timeline.json:2:"), std::string::npos) << error;
  EXPECT_NE(error.find("\"sound\""), std::string::npos) << error;

  AssetCache::SetContentRoot(root);
  fs::remove_all(dir);
}

TEST(TimelineAssetTest, RejectsMistakesWithTheirPlace) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"tracks": [{"name": "A", "type": "activation", "clips": [{"start": 0, "end": 2}, {"start": 1, "end": 3}]}]})",
       "may not overlap"},
      {R"({"tracks": [{"name": "A", "type": "activation", "clips": [{"start": 1, "end": 1}]}]})", "start < end"},
      {R"({"tracks": [{"name": "A", "type": "event", "events": [{"time": -1, "op": "X"}]}]})", "cannot be negative"},
      {R"({"tracks": [{"name": "A", "type": "event", "events": [{"time": 1, "op": "X", "arg": [1]}]}]})", "\"arg\""},
      {R"({"tracks": [{"name": "A", "type": "animation", "clips": [{"start": 0, "end": 1}]}]})",
       "\"clip\" is required"},
      {R"({"tracks": [{"name": "A", "type": "event", "after": "active", "events": []}]})", "activation tracks"},
      {R"({"tracks": [{"type": "event", "events": []}]})", "\"name\" is required"},
      {R"({"duration": 0, "tracks": []})", "must be positive"},
      {R"({"tracks": [], "speed": 2})", "unknown key \"speed\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(TimelineAsset::FromJson("t.json", c.json, error)) << c.json;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " -> " << error;
    EXPECT_EQ(error.rfind("t.json:1:", 0), 0u) << error;
  }
  // Without a duration the timeline lasts to the end of its last clip or event.
  std::string error;
  auto t = TimelineAsset::FromJson("t.json", R"({"tracks": [
    {"name": "A", "type": "activation", "clips": [{"start": 0, "end": 2}]},
    {"name": "B", "type": "event", "events": [{"time": 3, "op": "X"}]}]})",
                                   error);
  ASSERT_TRUE(t) << error;
  EXPECT_DOUBLE_EQ(t->duration, 3);
}

}  // namespace

// The cutscene manager: which timeline and content object a cutscene number picks, the two
// views, the skip jumps of the manager and of an override timeline, rebinding the skip button
// between the two, registration, the hand-back through TimelineEvents, and bad wiring.
#include <gtest/gtest.h>

#include "cutscenes/TimelineController.h"
#include "tests/cutscenes/CutsceneFixture.h"

using namespace vesper;
using namespace vesper::test;

namespace {

using TimelineManagerTest = CutsceneTest;

std::string TimelinePath(int i) { return "test/cut" + std::to_string(i) + ".timeline.json"; }

TEST_F(TimelineManagerTest, CutsceneNumberPicksTimelineAndContentObject) {
  Timelines(10);
  Frames(1);  // the manager's first frame hides every content object
  EXPECT_TRUE(ShownContent().empty());

  struct Case {
    Value arg;  // as a binding writes it: a name picks the cutscene form, a number the index form
    int timeline;
    std::vector<int> shown;
  };
  const Case cases[] = {
      {Value("StartingTimeline"), 9, {12}},  // past the ten timelines: the tenth plays
      {Value("Level6StartTML"), 3, {3}},    {Value("NunRunningTimeLine"), 0, {0}},
      {Value(int64_t(4)), 4, {}},  // the index form leaves the content objects alone
      {Value(int64_t(12)), 9, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg.ToString());
    for (SceneObject* o : content) o->SetActive(false);
    ASSERT_EQ(Registry::Call(*manager, "PlayFromTimelines", c.arg), Registry::CallResult::Ok);
    EXPECT_EQ(director->asset.path(), TimelinePath(c.timeline));
    EXPECT_TRUE(director->IsPlaying());
    EXPECT_EQ(ShownContent(), c.shown);
  }
}

TEST_F(TimelineManagerTest, EachViewSetsEveryListedObjectWhateverCameBefore) {
  struct View {
    bool player, camera, controls, skipButton, caption, both;
  };
  const View gameplay{true, false, true, false, false, false};  // "both" ends as the show list says
  const View cutscene{false, true, false, true, true, true};
  SceneObject* objects[] = {
      &manager->Player->object(), &manager->CutsceneCamera->object(), controls, &skip->object(), caption, both};
  auto now = [&] {
    return View{objects[0]->activeSelf(), objects[1]->activeSelf(), objects[2]->activeSelf(),
                objects[3]->activeSelf(), objects[4]->activeSelf(), objects[5]->activeSelf()};
  };
  auto same = [](const View& a, const View& b) {
    return a.player == b.player && a.camera == b.camera && a.controls == b.controls && a.skipButton == b.skipButton &&
           a.caption == b.caption && a.both == b.both;
  };
  for (bool startShown : {true, false}) {
    for (bool status : {false, true, false}) {
      SCOPED_TRACE(std::string(startShown ? "all shown" : "all hidden") + (status ? ", cutscene" : ", gameplay"));
      for (SceneObject* o : objects) o->SetActive(startShown);
      manager->isTimeLine(status);
      EXPECT_TRUE(same(now(), status ? cutscene : gameplay));
    }
  }
  for (SceneObject* o : objects) o->SetActive(true);
  manager->Init();
  EXPECT_TRUE(same(now(), gameplay));
}

// A press of skip leaves 0.1 s of a manager cutscene and 0.2 s of an override timeline; the
// stretch jumped over fires none of its events, the last moments play and the timeline ends.
TEST_F(TimelineManagerTest, SkipLeavesTheLastMomentsToPlay) {
  struct Case {
    const char* name;
    double lead;
  };
  for (const Case& c : {Case{"manager", 0.1}, Case{"controller", 0.2}}) {
    SCOPED_TRACE(c.name);
    calls.clear();
    auto timeline = MakeTimeline(c.name, 3, {{1.0, "middle"}, {3 - c.lead / 2, "last moment"}, {3.0, "end"}});
    TimelinePlayer* player = director;
    if (std::string(c.name) == "manager") {
      director->SetBinding("Probe", probeObj->ref());
      manager->Custscens = {timeline};
      manager->PlayFromTimelines(0);
    } else {
      player = &OtherPlayer("OverridePlayer");
      auto& controller = world.CreateObject("Controller").AddComponent<TimelineController>();
      controller.OverideThisTimeline = timeline;
      controller.SkipButton = skip;
      controller.PlayThisTimeline(player);
    }
    int stopped = 0;
    player->stopped.AddListener([&] { ++stopped; });
    Seconds(0.5);
    skip->Press();
    EXPECT_NEAR(player->time(), 3 - c.lead, 1e-9);
    Frames(1);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(stopped, 0);
    Seconds(c.lead + 0.05);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"last moment", "end"}));
    player->stopped.RemoveAllListeners();
  }
}

TEST_F(TimelineManagerTest, NewestCutsceneOwnsTheSkipButton) {
  skip->onClick.AddPersistentCall(Hit("bound on the scene"));
  manager->Custscens = {MakeTimeline("long", 5)};
  auto& controller = world.CreateObject("Controller").AddComponent<TimelineController>();
  controller.OverideThisTimeline = MakeTimeline("override", 4);
  controller.SkipButton = skip;
  TimelinePlayer& other = OtherPlayer("OverridePlayer");

  manager->PlayFromTimelines(Cutscene::NunAttackTimeLine);
  Seconds(0.5);
  controller.PlayThisTimeline(&other);
  Seconds(0.5);
  const double managerTime = director->time();
  skip->Press();
  EXPECT_NEAR(other.time(), 3.8, 1e-9);
  EXPECT_DOUBLE_EQ(director->time(), managerTime);  // the older cutscene is not skipped

  manager->PlayFromTimelines(0);
  const double otherTime = other.time();
  skip->Press();
  EXPECT_NEAR(director->time(), 4.9, 1e-9);
  EXPECT_DOUBLE_EQ(other.time(), otherTime);

  // Each start replaced the run-time callback rather than adding one; the bound call stays.
  EXPECT_EQ(skip->onClick.listenerCount(), 1u);
  EXPECT_EQ(calls, (std::vector<std::string>{"bound on the scene", "bound on the scene"}));
}

// The authored hand-back: the player's stop hides the content objects, and the shown one's
// TimelineEvents turns the gameplay view back on.
TEST_F(TimelineManagerTest, ContentObjectHandsBackWhenTheCutsceneEnds) {
  Timelines(10);
  for (int i = 0; i < kContentObjects; ++i) {
    auto& events = content[size_t(i)]->AddComponent<TimelineEvents>();
    events.OnTimelineStart.AddPersistentCall(Hit("start " + std::to_string(i)));
    events.OnTimelineEnd.AddPersistentCall(Hit("end " + std::to_string(i)));
    events.OnTimelineEnd.AddPersistentCall({manager->object().ref(), "TimelineManager", "isTimeLine", Value(false)});
    director->stopped.AddPersistentCall({content[size_t(i)]->ref(), "", "SetActive", Value(false)});
  }
  Frames(1);  // the first frame hides them all: each says so and asks for the gameplay view
  ASSERT_EQ(calls.size(), size_t(kContentObjects));
  EXPECT_EQ(calls.front(), "end 0");
  EXPECT_EQ(calls.back(), "end 12");
  calls.clear();

  manager->isTimeLine(true);
  manager->PlayFromTimelines(Cutscene::StartingTimeline);
  EXPECT_EQ(calls, std::vector<std::string>{"start 12"});
  EXPECT_FALSE(manager->Player->object().activeSelf());
  Seconds(2.05);
  EXPECT_EQ(calls, (std::vector<std::string>{"start 12", "end 12"}));
  EXPECT_TRUE(ShownContent().empty());
  EXPECT_TRUE(manager->Player->object().activeSelf());
  EXPECT_TRUE(controls->activeSelf());
  EXPECT_FALSE(manager->CutsceneCamera->object().activeSelf());

  // A scene going away hides the manager with the cutscene running: the content object still
  // says it ended, but the view is left alone (what it switches may be gone already).
  manager->isTimeLine(true);
  manager->PlayFromTimelines(Cutscene::StartingTimeline);
  calls.clear();
  manager->object().SetActive(false);
  EXPECT_EQ(calls, std::vector<std::string>{"end 12"});
  EXPECT_FALSE(manager->Player->object().activeSelf());
  EXPECT_FALSE(controls->activeSelf());
}

TEST_F(TimelineManagerTest, FirstLiveManagerStaysRegistered) {
  EXPECT_EQ(TimelineManager::Instance(), manager);
  auto& second = world.CreateObject("SecondManager").AddComponent<TimelineManager>();
  EXPECT_EQ(TimelineManager::Instance(), manager);

  world.Destroy(manager->object());
  Frames(1);
  EXPECT_EQ(TimelineManager::Instance(), nullptr);  // the second was never registered
  auto& third = world.CreateObject("ThirdManager").AddComponent<TimelineManager>();
  EXPECT_EQ(TimelineManager::Instance(), &third);
  EXPECT_NE(TimelineManager::Instance(), &second);
}

TEST_F(TimelineManagerTest, BadWiringIsReportedNotFatal) {
  Frames(1);
  // No timelines: the content object still shows, nothing plays.
  manager->PlayFromTimelines(Cutscene::StartingTimeline);
  EXPECT_TRUE(Logged("\"Custscens\" is empty; timeline 12 not played"));
  EXPECT_EQ(ShownContent(), std::vector<int>{12});
  EXPECT_FALSE(director->IsPlaying());

  Timelines(2);
  manager->PlayFromTimelines(-1);
  EXPECT_TRUE(Logged("timeline -1 does not exist"));
  EXPECT_FALSE(director->IsPlaying());

  manager->PlayFromTimelines(static_cast<Cutscene>(20));  // a number without a content object
  EXPECT_TRUE(Logged("no content object for cutscene 20"));
  EXPECT_EQ(director->asset.path(), TimelinePath(1));

  manager->playableDirector = {};
  manager->SkipCutscene();
  EXPECT_TRUE(Logged("\"playableDirector\" is not set"));

  // A view switch with holes in its wiring still sets everything it can.
  manager->Player = {};
  manager->CutscenesShowObject.insert(manager->CutscenesShowObject.begin(), ObjectRef());
  manager->isTimeLine(true);
  EXPECT_TRUE(Logged("TimelineManager \"TimelineManager\": \"Player\" is not set"));
  EXPECT_TRUE(Logged("an entry of \"CutscenesShowObject\" is not set"));
  EXPECT_TRUE(caption->activeSelf());
  EXPECT_FALSE(controls->activeSelf());
}

}  // namespace

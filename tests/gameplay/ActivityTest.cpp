// The activity chain: which activity the saved index shows, its delayed start-up, delayed wins
// and the order of a win, the one-object completion volume, the nun countdown and the
// once-per-installation task.
#include <gtest/gtest.h>

#include "EventsFixture.h"
#include "gameplay/Activity.h"
#include "gameplay/ActivityManager.h"
#include "gameplay/MyTimer.h"
#include "gameplay/OneTimeTask.h"
#include "gameplay/TaskCompletionEvents.h"
#include "progress/PlayerPrefsManager.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class ActivityTest : public EventsTest {
 protected:
  // Twenty activities under one parent, each saying "init N" when its OnInit fires.
  ActivityManager& BuildActivities(float initDelay = 1.5f) {
    world.BeginBuild();
    SceneObject& parent = world.CreateObject("Activities");
    for (int i = 0; i < 20; ++i) {
      SceneObject& o = world.CreateObject("Activity" + std::to_string(i), &parent.transform());
      auto& a = o.AddComponent<Activity>();
      a.OnInitDelayTimer = initDelay;
      a.OnInit.AddPersistentCall(Hit("init " + std::to_string(i)));
      a.OnComplete.AddPersistentCall(Hit("complete " + std::to_string(i)));
    }
    auto& manager = world.CreateObject("ActivityManager").AddComponent<ActivityManager>();
    manager.Activities = parent.ref();
    world.EndBuild();
    return manager;
  }
  std::vector<int> Shown(const ActivityManager& m) const {
    std::vector<int> out;
    for (size_t i = 0; i < m.Activity.size(); ++i)
      if (m.Activity[i]->activeInHierarchy()) out.push_back(int(i));
    return out;
  }
  Activity& At(const ActivityManager& m, int i) const { return *m.Activity[size_t(i)]->GetComponent<Activity>(); }
};

TEST_F(ActivityTest, SavedIndexShowsOneActivityWhoseStartUpFiresAfterItsDelay) {
  PlayerPrefsManager::CurrentActivity(12);
  ActivityManager& m = BuildActivities(1.5f);
  EXPECT_EQ(ActivityManager::Instance(), &m);
  m.Init();
  ASSERT_EQ(m.Activity.size(), 20u);
  EXPECT_EQ(Shown(m), std::vector<int>{12});
  EXPECT_EQ(At(m, 12).ui(), gm);

  Seconds(1.45);
  EXPECT_TRUE(calls.empty());
  Seconds(0.1);
  EXPECT_EQ(calls, std::vector<std::string>{"init 12"});

  // Unlock then show, in the running scene: the current one goes, activity 3 starts afresh.
  calls.clear();
  m.NexActivityUnlock(3);
  EXPECT_EQ(Shown(m), std::vector<int>{12});  // saving alone changes nothing on screen
  m.NextActivity();
  EXPECT_EQ(PlayerPrefsManager::CurrentActivity(), 3);
  EXPECT_EQ(Shown(m), std::vector<int>{3});
  Seconds(1.6);
  EXPECT_EQ(calls, std::vector<std::string>{"init 3"});
}

TEST_F(ActivityTest, HidingBeforeTheDelayEndsLosesStartUpAndPendingWin) {
  PlayerPrefsManager::CurrentActivity(4);
  ActivityManager& m = BuildActivities(2);
  m.Init();
  Activity& a = At(m, 4);
  Seconds(1);
  a.ActivityComplete(0.5f);
  a.object().SetActive(false);
  Seconds(3);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(gm->winPanel->activeSelf());

  // Shown again: a fresh wait of the full delay, not the remainder.
  a.object().SetActive(true);
  Seconds(1.9);
  EXPECT_TRUE(calls.empty());
  Seconds(0.2);
  EXPECT_EQ(calls, std::vector<std::string>{"init 4"});
}

TEST_F(ActivityTest, BadSavedIndexShowsNoActivityWithoutComplaint) {
  ActivityManager& m = BuildActivities();
  for (int bad : {-1, 20, 99}) {
    PlayerPrefsManager::CurrentActivity(bad);
    Log::Clear();
    m.Init();
    EXPECT_TRUE(Shown(m).empty()) << bad;
    EXPECT_TRUE(Log::Lines().empty()) << bad;  // the controller's start-up says it, once
  }
}

TEST_F(ActivityTest, DelayedWinAppliesUnlockRuleThenWinPanelThenOnComplete) {
  PlayerPrefsManager::ModePref(0);
  PlayerPrefsManager::CurrentLevel_01(5);
  PlayerPrefsManager::UnlockedLevels_01(5);
  PlayerPrefsManager::CurrentActivity(5);
  ActivityManager& m = BuildActivities(0);
  m.Init();
  Activity& a = At(m, 5);
  std::vector<std::string> seen;
  a.OnComplete.AddListener([&] {
    seen.push_back("unlocked " + std::to_string(PlayerPrefsManager::UnlockedLevels_01()) + ", panel " +
                   (gm->winPanel->activeSelf() ? "shown" : "hidden"));
  });
  Frames(1);
  calls.clear();
  a.ActivityComplete(2.5f);
  Seconds(2.45);
  EXPECT_FALSE(gm->winPanel->activeSelf());
  EXPECT_EQ(PlayerPrefsManager::UnlockedLevels_01(), 5);
  Seconds(0.1);
  EXPECT_EQ(seen, std::vector<std::string>{"unlocked 6, panel shown"});
  EXPECT_EQ(calls, std::vector<std::string>{"complete 5"});
  EXPECT_TRUE(a.object().activeSelf());  // a won activity stays on

  // Failing only fires its own list.
  a.OnFailed.AddPersistentCall(Hit("failed"));
  gm->winPanel->SetActive(false);
  a.ActivityFailed();
  EXPECT_EQ(calls.back(), "failed");
  EXPECT_FALSE(gm->winPanel->activeSelf());
}

TEST_F(ActivityTest, CompletionVolumeFiresOnlyForItsTarget) {
  SceneObject& volume = Volume("Altar");
  auto& task = volume.AddComponent<TaskCompletionEvents>();
  task.OnThrowEvent.AddPersistentCall(Hit("book in"));
  task.onExitEvent.AddPersistentCall(Hit("book out"));
  SceneObject& book = Mover("Book");
  SceneObject& stone = Mover("Stone");
  task.TargetObject = book.ref();
  Frames(1);

  Enter(stone);
  EXPECT_EQ(task.CurrentObject, stone.ref());
  Leave(stone);
  EXPECT_TRUE(calls.empty());

  Enter(book);
  EXPECT_EQ(calls, std::vector<std::string>{"book in"});
  Leave(book);
  EXPECT_EQ(calls, (std::vector<std::string>{"book in", "book out"}));
  EXPECT_EQ(task.CurrentObject, book.ref());

  // Without a target the volume only keeps track of who passed.
  calls.clear();
  task.TargetObject = nullptr;
  Enter(book);
  Leave(book);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(task.CurrentObject, book.ref());
}

TEST_F(ActivityTest, CompletionVolumeWinsAfterWholeSecondsWithoutActivityOnComplete) {
  PlayerPrefsManager::CurrentActivity(2);
  ActivityManager& m = BuildActivities(0);
  m.Init();
  auto& task = Volume("Goal").AddComponent<TaskCompletionEvents>();
  Frames(1);
  calls.clear();
  task.ActivityComplete(3);
  Seconds(2.95);
  EXPECT_FALSE(gm->winPanel->activeSelf());
  Seconds(0.1);
  EXPECT_TRUE(gm->winPanel->activeSelf());
  EXPECT_TRUE(calls.empty());

  // A hidden volume loses its pending win.
  gm->winPanel->SetActive(false);
  task.ActivityComplete(1);
  task.object().SetActive(false);
  Seconds(2);
  EXPECT_FALSE(gm->winPanel->activeSelf());
}

TEST(MyTimerLengths, CountdownByActivityIndex) {
  const std::pair<int, float> table[] = {{0, 30}, {1, 60}, {2, 30}, {3, 120}, {4, 10},  {5, 10},
                                         {6, 10}, {7, 30}, {8, 10}, {13, 10}, {19, 10}, {-1, 10}};
  for (auto [activity, seconds] : table) EXPECT_EQ(MyTimer::CountdownFor(activity), seconds) << activity;
}

TEST_F(ActivityTest, NunCountdownRunsItsLengthThenReleasesTheNunOnce) {
  for (auto [activity, seconds] : {std::pair{3, 120.0}, std::pair{5, 10.0}}) {
    PlayerPrefsManager::CurrentActivity(activity);
    auto& timer = world.CreateObject("NunTimer" + std::to_string(activity)).AddComponent<MyTimer>();
    gm->Nun->SetActive(false);
    Frames(1);
    EXPECT_EQ(timer.level, activity);
    EXPECT_TRUE(gm->NuneSlider->object().activeSelf());
    EXPECT_FLOAT_EQ(gm->NuneSlider->maxValue, float(seconds));
    Seconds(seconds - 0.1);
    EXPECT_FALSE(gm->Nun->activeSelf()) << activity;
    EXPECT_NEAR(gm->NuneSlider->value(), 0.1f, 0.05f);
    Seconds(0.15);
    EXPECT_TRUE(timer.released());
    EXPECT_TRUE(gm->Nun->activeSelf()) << activity;

    // The count goes on below zero with the bar empty, but the release never repeats.
    gm->Nun->SetActive(false);
    Seconds(2);
    EXPECT_LT(timer.timeLeft(), -1.5f);
    EXPECT_EQ(gm->NuneSlider->value(), 0);
    EXPECT_FALSE(gm->Nun->activeSelf());
    world.Destroy(timer.object());
    Frames(1);
  }
}

TEST_F(ActivityTest, OneTimeTaskRunsOncePerInstallation) {
  SceneObject& o = world.CreateObject("Tasks");
  auto& empty = o.AddComponent<OneTimeTask>();
  auto& first = o.AddComponent<OneTimeTask>();
  auto& second = o.AddComponent<OneTimeTask>();
  first.OneTask.AddPersistentCall(Hit("first"));
  second.OneTask.AddPersistentCall(Hit("second"));

  empty.MyFunc();
  EXPECT_FALSE(SettingsStore::Instance().HasKey("OneTask"));
  first.MyFunc();
  second.MyFunc();
  first.MyFunc();
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  EXPECT_EQ(SettingsStore::Instance().GetInt("OneTask"), 1);

  // The flag is saved, not kept on the component: a later run's task stays closed.
  World later;
  auto& again = later.CreateObject("Tasks").AddComponent<OneTimeTask>();
  again.OneTask.AddPersistentCall(Hit("later"));
  again.MyFunc();
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

}  // namespace

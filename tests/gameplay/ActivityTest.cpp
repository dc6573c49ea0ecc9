// An activity's delayed start-up, what hiding it loses, and the order of a delayed win.
#include <gtest/gtest.h>

#include "EventsFixture.h"
#include "gameplay/Activity.h"
#include "gameplay/ActivityManager.h"
#include "progress/PlayerPrefsManager.h"

using namespace vesper;
using namespace vesper::test;

namespace {

using ActivityTest = EventsTest;

TEST_F(ActivityTest, AnActivityAuthoredShownHidesItselfWhenCreated) {
  // No manager shows one: a level without an activity manager shows no activity at all.
  BuildActivities();
  Frames(3);
  for (int i = 0; i < 20; ++i) {
    SceneObject* o = world.FindObject("Activity" + std::to_string(i));
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->activeSelf()) << i;
  }
  EXPECT_TRUE(calls.empty());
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

}  // namespace

// Which activity the saved index shows, showing another in the running scene, and saved
// indices with no activity object.
#include <gtest/gtest.h>

#include "EventsFixture.h"
#include "gameplay/ActivityManager.h"
#include "progress/PlayerPrefsManager.h"

using namespace vesper;
using namespace vesper::test;

namespace {

using ActivityManagerTest = EventsTest;

TEST_F(ActivityManagerTest, SavedIndexShowsOneActivityWhoseStartUpFiresAfterItsDelay) {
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

TEST_F(ActivityManagerTest, BadSavedIndexShowsNoActivityWithoutComplaint) {
  ActivityManager& m = BuildActivities();
  for (int bad : {-1, 20, 99}) {
    PlayerPrefsManager::CurrentActivity(bad);
    Log::Clear();
    m.Init();
    EXPECT_TRUE(Shown(m).empty()) << bad;
    EXPECT_TRUE(Log::Lines().empty()) << bad;  // the controller's start-up says it, once
  }
}

}  // namespace

// The nun countdown: its length by activity index and the one release of the nun.
#include <gtest/gtest.h>

#include <limits>

#include "EventsFixture.h"
#include "enemy/EnemySightNew.h"
#include "gameplay/MyTimer.h"
#include "platform/core/Log.h"
#include "progress/PlayerPrefsManager.h"

using namespace vesper;
using namespace vesper::test;

namespace {

using MyTimerTest = EventsTest;

TEST(MyTimerLengths, CountdownByActivityIndex) {
  const std::pair<int, float> table[] = {{0, 30}, {1, 60}, {2, 30}, {3, 120}, {4, 10},  {5, 10},
                                         {6, 10}, {7, 30}, {8, 10}, {13, 10}, {19, 10}, {-1, 10}};
  for (auto [activity, seconds] : table) EXPECT_EQ(MyTimer::CountdownFor(activity), seconds) << activity;
}

TEST_F(MyTimerTest, NunCountdownRunsItsLengthThenReleasesTheNunOnce) {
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

// The release runs the real sight's start-up in its own frame: by the end of that frame the nun
// is shown, standing on the first waypoint of her activity's group, with her machine alive. Her
// own first frame runs the start-up once more, and the countdown adds no further ones.
TEST_F(MyTimerTest, ReleaseShowsTheNunThenRunsHerSightStartUpInTheSameFrame) {
  PlayerPrefsManager::CurrentActivity(5);
  SceneObject& group = world.CreateObject("Group05");
  SceneObject& first = world.CreateObject("Waypoint05_0");
  first.transform().SetParent(&group.transform());
  first.transform().SetPosition({3, 0, 4});
  auto& sight = gm->Nun->AddComponent<EnemySightNew>();
  sight.butcherSpawnPoints.assign(6, ObjectRef());
  sight.butcherSpawnPoints[5] = group.ref();
  sight.waypoints.assign(1, ObjectRef());
  auto& timer = world.CreateObject("NunTimer").AddComponent<MyTimer>();
  auto startUps = [] {
    int n = 0;
    for (const LogLine& l : Log::Lines()) n += l.text == "Kuch be";
    return n;
  };

  bool released = false;
  for (int i = 0; i < 11 * 60 && !released; ++i) {
    Frames(1);
    released = timer.released();
    if (!released) {
      EXPECT_FALSE(sight.alive);
    }
  }
  ASSERT_TRUE(released);
  EXPECT_TRUE(gm->Nun->activeInHierarchy());
  EXPECT_TRUE(sight.alive);
  EXPECT_EQ(sight.waypoints[0], first.ref());
  EXPECT_EQ(gm->Nun->transform().position(), Vec3(3, 0, 4));
  EXPECT_EQ(startUps(), 1);
  Seconds(2);
  EXPECT_EQ(startUps(), 2);
}

TEST_F(MyTimerTest, WithoutItsBarOrNunTheCountdownSaysSoAndStaysIdle) {
  gm->Nun = nullptr;
  auto& timer = world.CreateObject("NunTimer").AddComponent<MyTimer>();
  Seconds(12);
  EXPECT_FALSE(timer.released());
  EXPECT_FALSE(gm->NuneSlider->object().activeSelf());
  EXPECT_TRUE(Logged("needs GameManager with NuneSlider and Nun"));
}

// A level's content restarts the count (its OnInit runs a second in): the bar takes the new
// range, the nun comes out that long after the call, a call before the first frame is kept, a
// bad length changes nothing, and after the release the call cannot hide her again.
TEST_F(MyTimerTest, SetCountdownRestartsTheCountUntilTheRelease) {
  PlayerPrefsManager::CurrentActivity(5);
  gm->Nun->SetActive(false);
  auto& timer = world.CreateObject("NunTimer").AddComponent<MyTimer>();
  Seconds(1);
  timer.SetCountdown(45);
  EXPECT_FLOAT_EQ(gm->NuneSlider->maxValue, 45);
  for (float bad : {0.f, -3.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    timer.SetCountdown(bad);
  EXPECT_TRUE(Logged("SetCountdown needs a positive number of seconds"));
  Seconds(44.8);
  EXPECT_FALSE(gm->Nun->activeSelf());
  EXPECT_NEAR(timer.timeLeft(), 0.2f, 0.05f);
  Seconds(0.3);
  EXPECT_TRUE(gm->Nun->activeSelf());
  timer.SetCountdown(30);
  EXPECT_TRUE(timer.released());
  EXPECT_LT(timer.timeLeft(), 0);

  // Called before its first frame, the length replaces the index's 10 s.
  world.Destroy(timer.object());
  auto& early = world.CreateObject("NunTimer2").AddComponent<MyTimer>();
  early.SetCountdown(25);
  Frames(1);
  EXPECT_FLOAT_EQ(gm->NuneSlider->maxValue, 25);
  EXPECT_GT(early.timeLeft(), 24.9f);
}

}  // namespace

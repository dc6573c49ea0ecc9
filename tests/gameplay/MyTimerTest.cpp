// The nun countdown: its length by activity index and the one release of the nun.
#include <gtest/gtest.h>

#include "EventsFixture.h"
#include "gameplay/MyTimer.h"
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

// Stands in for the nun's sight until the enemy code registers the real one: it notes each
// run of its start-up (its first-frame hook) and whether the nun was shown by then.
class SightStandIn : public Component {
 public:
  std::vector<uint64_t> startUpFrames;
  bool nunShownAtFirstStartUp = false;
  void OnFirstFrame() override {
    if (startUpFrames.empty()) nunShownAtFirstStartUp = object().activeInHierarchy();
    startUpFrames.push_back(world().time().frameCount);
  }
};

TEST_F(MyTimerTest, ReleaseShowsTheNunThenRunsHerSightStartUpInTheSameFrame) {
  if (Registry::Instance().Find("EnemySightNew"))
    GTEST_SKIP() << "the real sight component is registered; its own tests cover its start-up";
  Registry::Instance().Register<SightStandIn>("EnemySightNew");
  auto& sight = gm->Nun->AddComponent<SightStandIn>();
  PlayerPrefsManager::CurrentActivity(5);
  auto& timer = world.CreateObject("NunTimer").AddComponent<MyTimer>();

  uint64_t releasedIn = 0;
  for (int i = 0; i < 11 * 60 && !releasedIn; ++i) {
    Frames(1);
    if (timer.released()) releasedIn = world.time().frameCount;
  }
  ASSERT_NE(releasedIn, 0u);
  ASSERT_FALSE(sight.startUpFrames.empty());
  EXPECT_EQ(sight.startUpFrames.front(), releasedIn);
  EXPECT_TRUE(sight.nunShownAtFirstStartUp);
  // Her own first frame follows; the countdown adds no further start-ups.
  Seconds(2);
  EXPECT_EQ(sight.startUpFrames.size(), 2u);
}

TEST_F(MyTimerTest, WithoutItsBarOrNunTheCountdownSaysSoAndStaysIdle) {
  gm->Nun = nullptr;
  auto& timer = world.CreateObject("NunTimer").AddComponent<MyTimer>();
  Seconds(12);
  EXPECT_FALSE(timer.released());
  EXPECT_FALSE(gm->NuneSlider->object().activeSelf());
  EXPECT_TRUE(Logged("needs GameManager with NuneSlider and Nun"));
}

}  // namespace

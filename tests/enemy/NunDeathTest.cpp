// The nun's death: both machines stop, her body freezes, her trigger goes off, and the
// configured activity completes 5 s later (again on a second death).
#include "gameplay/Activity.h"
#include "gameplay/MyTimer.h"
#include "tests/enemy/EnemyFixture.h"

namespace vesper::test {
namespace {

class NunDeathTest : public EnemyTest {};

TEST_F(NunDeathTest, StopsBothMachinesAndFreezesHer) {
  enemy->SetEnabled(true);
  Release();
  Seconds(1);
  death->NunDie();
  EXPECT_FALSE(sight->IsRoutineRunning("FSM"));
  EXPECT_FLOAT_EQ(agent->speed, 0);
  EXPECT_TRUE(anim->GetBool("NunDie"));
  EXPECT_FALSE(trigger->enabled());
  EXPECT_FALSE(enemy->enabled());
  EXPECT_FALSE(sight->enabled());
  EXPECT_TRUE(nun->GetComponent<RigidBody>()->isKinematic);
  // Neither moves nor sees any more, with the player right in front of her.
  const Vec3 at = nun->transform().position();
  Log::Clear();
  PlacePlayer(at + nun->transform().forward() * 2);
  Seconds(2);
  EXPECT_LT(Distance(nun->transform().position(), at), 0.05f);
  EXPECT_EQ(Count("HIT"), 0);
  EXPECT_EQ(Count("Hamara"), 0);
  EXPECT_EQ(sight->state, EnemySightNew::states::PATROL);
}

TEST_F(NunDeathTest, CompletesTheConfiguredActivityFiveSecondsLaterEachTime) {
  world.BeginBuild();
  SceneObject& actObj = world.CreateObject("Activity19");
  auto& act = actObj.AddComponent<Activity>();
  act.OnInitDelayTimer = 100;
  SceneObject& win = world.CreateObject("WinPanel");
  win.SetActive(false);
  gm->winPanel = win.ref();
  world.EndBuild();
  actObj.SetActive(true);  // activities hide themselves on creation; shown, as the manager does
  death->activity = &act;
  Release();
  death->NunDie();
  Seconds(4.9);
  EXPECT_FALSE(win.activeSelf());
  Seconds(0.2);
  EXPECT_TRUE(win.activeSelf());
  win.SetActive(false);
  death->NunDie();  // a second death repeats every step, the delayed win too
  Seconds(5.1);
  EXPECT_TRUE(win.activeSelf());
}

TEST_F(NunDeathTest, WithoutAnActivityNothingCompletes) {
  Release();
  death->NunDie();
  Seconds(6);
  EXPECT_EQ(Count("completed before it was shown"), 0);
  EXPECT_FALSE(sight->enabled());
}

TEST_F(NunDeathTest, NowSwitchesHerSightOffInTheFirstLevelOnly) {
  for (int activity : {3, 0}) {
    SCOPED_TRACE(activity);
    PlayerPrefsManager::CurrentActivity(activity);
    sight->SetEnabled(true);
    death->now();
    EXPECT_EQ(sight->enabled(), activity != 0);
  }
}

TEST_F(NunDeathTest, TheCountdownReleasesHerOntoHerWaypointsInTheSameFrame) {
  SceneObject& bar = world.CreateObject("NunSlider");
  gm->NuneSlider = &bar.AddComponent<Slider>();
  PlayerPrefsManager::CurrentActivity(5);
  auto& timer = world.CreateObject("NunTimer").AddComponent<MyTimer>();
  ASSERT_TRUE(RunUntil(11, [&] { return timer.released(); }));
  EXPECT_TRUE(nun->activeInHierarchy());
  EXPECT_TRUE(sight->alive);
  EXPECT_EQ(sight->waypoints[0]->name(), "W5_0");
  EXPECT_NEAR(Distance(nun->transform().position(), {0, 0, 5}), 0, 0.05f);
  Seconds(1);
  EXPECT_TRUE(sight->IsRoutineRunning("FSM"));
}

}  // namespace
}  // namespace vesper::test

// The nun's sight machine: start-up on the activity's waypoint group, the patrol loop and its
// 1-unit reach, the three rays and the attack distance, investigation time, the trigger volume,
// the attack's camera hand-over, the authoring errors that must not stop the game, and on the
// shipped level a chase from the cellar up the stairs.
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/nav/NavMesh.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneManager.h"
#include "tests/enemy/CameraRotatorDouble.h"
#include "tests/enemy/EnemyFixture.h"

namespace vesper::test {
namespace {

using S = EnemySightNew::states;

class EnemySightNewTest : public EnemyTest {};

TEST_F(EnemySightNewTest, StartUpTakesTheActivitysGroupAndStartsOnItsFirstWaypoint) {
  PlayerPrefsManager::CurrentActivity(13);
  sight->heightMultiplier = 5;
  Release();
  ASSERT_EQ(sight->waypoints.size(), 3u);
  EXPECT_EQ(sight->waypoints[0]->name(), "W13_0");
  EXPECT_EQ(sight->waypoints[2]->name(), "W13_2");
  EXPECT_NEAR(Distance(nun->transform().position(), {0, 0, 13}), 0, 0.05f);
  EXPECT_FLOAT_EQ(sight->heightMultiplier, 0.59f);
  EXPECT_EQ(sight->player, player->ref());
  EXPECT_TRUE(sight->alive);
  EXPECT_EQ(sight->state, S::PATROL);
  EXPECT_TRUE(sight->IsRoutineRunning("FSM"));
  EXPECT_FALSE(agent->updateRotation);
  EXPECT_EQ(Count("W13_1"), 1);
  EXPECT_EQ(Count("Kuch be"), 3);

  // A second start-up (the countdown runs it directly) leaves one routine walking her.
  sight->OnFirstFrame();
  Frames(1);
  EXPECT_TRUE(sight->IsRoutineRunning("FSM"));
  EXPECT_EQ(world.routineCount(), 1u);
}

TEST_F(EnemySightNewTest, PatrolsTheLoopInOrderAndWrapsAround) {
  player->SetLayer(2);  // out of sight
  Release();
  std::vector<int> order{sight->wayPointIndex()};
  RunUntil(40, [&] {
    if (sight->wayPointIndex() != order.back()) order.push_back(sight->wayPointIndex());
    return order.size() >= 5;
  });
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1}));
  EXPECT_FLOAT_EQ(agent->speed, sight->patrolSpeed);
}

TEST_F(EnemySightNewTest, AWaypointCountsAsReachedWithinOneUnit) {
  struct Case {
    float d;
    int indexAfter;
  };
  for (Case c : {Case{1.0f, 2}, Case{1.01f, 1}}) {
    SCOPED_TRACE(c.d);
    world.ClearScene();
    SetUp();
    world.FindObject("W0_1")->transform().SetPosition({c.d, 0, 0});
    Release();
    Frames(1);  // the routine's first handler: standing on waypoint 0 moves on to 1
    ASSERT_EQ(sight->wayPointIndex(), 1);
    Frames(1);
    EXPECT_EQ(sight->wayPointIndex(), c.indexAfter);
  }
}

TEST_F(EnemySightNewTest, SeesThePlayerAlongItsThreeRaysAndAttacksWithinAttackDistance) {
  struct Case {
    const char* what;
    Vec3 at;  // player's feet, the nun standing at the origin facing +z
    bool seen;
    S state;
  };
  const float k = 0.70710678f;
  const Case cases[] = {
      {"ahead at 2.5", {0, 0, 2.5f}, true, S::ATTACK},
      {"ahead at 2.51", {0, 0, 2.51f}, true, S::CHASE},
      {"45 degrees right", {10 * k, 0, 10 * k}, true, S::CHASE},
      {"45 degrees left", {-10 * k, 0, 10 * k}, true, S::CHASE},
      {"between two rays", {3, 0, 8}, false, S::PATROL},
      {"beyond 60 m", {0, 0, 19.5f}, true, S::CHASE},
      {"behind her", {0, 0, -5}, false, S::PATROL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.ClearScene();
    SetUp();
    trigger->radius = 0.2f;  // keep the trigger volume out of this
    sight->CanControl = true;
    Release();
    sight->StopRoutine("FSM");  // hold her still, facing +z
    nun->transform().SetPosition({0, 0, 0});
    Face({0, 0, 1});
    PlacePlayer(c.at);
    Log::Clear();
    Frames(2);
    EXPECT_EQ(sight->state, c.state);
    EXPECT_EQ(Count("HIT") > 0, c.seen);
    EXPECT_EQ(sight->target == player->ref(), c.seen);
  }
}

TEST_F(EnemySightNewTest, RaysStartAtTheFixedHeightAndEndAtSightDistance) {
  sight->heightMultiplier = 3;  // configured above the player's head: start-up replaces it
  Release();
  sight->StopRoutine("FSM");
  nun->transform().SetPosition({0, 0, 0});
  Face({0, 0, 1});
  trigger->radius = 0.2f;
  // Rays 3 m up would pass over the player's 1.8 m; at 0.59 they meet him.
  PlacePlayer({0, 0, 10});
  Frames(2);
  EXPECT_EQ(sight->state, S::CHASE);
  sight->state = S::PATROL;
  sight->sightDistance = 9;
  Frames(2);
  EXPECT_EQ(sight->state, S::PATROL);
}

TEST_F(EnemySightNewTest, AnInvestigationLastsTenSecondsThenSheReturnsToPatrol) {
  Release();
  player->SetLayer(2);  // out of the rays' sight, so only the trigger volume acts
  PlacePlayer({1, 0, 2});
  Frames(3);
  ASSERT_EQ(sight->state, S::INVESTIGATE);
  EXPECT_NEAR(Distance(sight->investigateSpot, {1, 0, 2}), 0, 1e-4f);
  const Vec3 at = nun->transform().position();
  Seconds(9.9);
  EXPECT_EQ(sight->state, S::INVESTIGATE);
  EXPECT_LT(Distance(nun->transform().position(), at), 0.05f);  // she stands and stares
  const Vec3 f = nun->transform().forward();
  const Vec3 want = (sight->investigateSpot - nun->transform().position()).Normalized();
  EXPECT_GT(Dot(f, want), 0.99f);
  Seconds(0.15);
  EXPECT_EQ(sight->state, S::PATROL);
  EXPECT_FLOAT_EQ(sight->timer, 0);
}

TEST_F(EnemySightNewTest, LeavingTheTriggerVolumeSendsHerBackToPatrol) {
  Release();
  sight->state = S::CHASE;
  sight->target = player->ref();
  sight->playerInSight = true;
  player->SetLayer(2);
  PlacePlayer({0, 0, 2});
  Frames(3);
  ASSERT_EQ(sight->state, S::INVESTIGATE);
  PlacePlayer({0, 0, -12});
  Frames(3);
  EXPECT_EQ(sight->state, S::PATROL);
  EXPECT_FALSE(sight->target);
  EXPECT_FALSE(sight->playerInSight);
}

TEST_F(EnemySightNewTest, ChasingRunsAfterTheTargetAtChaseSpeed) {
  Release();
  sight->StopRoutine("FSM");
  player->SetLayer(2);
  PlacePlayer({0, 0, -12});
  sight->state = S::CHASE;
  sight->target = player->ref();
  sight->OnFirstFrame();  // her machine again, as the countdown would start it
  sight->state = S::CHASE;
  sight->target = player->ref();
  const float before = Distance(nun->transform().position(), player->transform().position());
  Seconds(2);
  EXPECT_EQ(sight->state, S::CHASE);
  EXPECT_FLOAT_EQ(agent->speed, sight->chaseSpeed);
  EXPECT_LT(Distance(nun->transform().position(), player->transform().position()), before - 3);
  EXPECT_GT(Count("Chasing"), 60);
}

TEST_F(EnemySightNewTest, TheAttackRaisesItsLayerAndHandsTheCameraToTheRotator) {
  Component& rot = AddCameraRotator(gm->MainCamera->object());
  Release();
  sight->onAttack();
  EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 1);
  EXPECT_TRUE(anim->GetBool("Attack"));
  EXPECT_TRUE(rot.enabled());
  EXPECT_EQ(CurrentView(rot), sight->PlayerLookAt);
  // Patrol takes the layer back down; "Attack" stays on.
  sight->state = S::PATROL;
  Frames(2);
  EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 0);
  EXPECT_TRUE(anim->GetBool("Attack"));
}

TEST_F(EnemySightNewTest, WithoutControlNoRaysNoRoutineButTheVolumeAndAttackStillWork) {
  sight->CanControl = false;
  Release();
  EXPECT_FALSE(sight->IsRoutineRunning("FSM"));
  EXPECT_TRUE(sight->waypoints[0] == ObjectRef());
  Face({0, 0, 1});
  PlacePlayer({0, 0, 10});
  Frames(3);
  EXPECT_EQ(Count("HIT"), 0);
  EXPECT_EQ(sight->state, S::PATROL);
  PlacePlayer({0, 0, 2});
  Frames(3);
  EXPECT_EQ(sight->state, S::INVESTIGATE);
  sight->onAttack();
  EXPECT_TRUE(anim->GetBool("Attack"));
}

TEST_F(EnemySightNewTest, AuthoringErrorsAreOneLineEachAndTheGameGoesOn) {
  struct Case {
    const char* what;
    std::function<void(World&)> setUp;
    const char* line;
  };
  const Case cases[] = {
      {"a group with too few children", [](World& w) { w.Destroy(*w.FindObject("W0_2")); },
       "has 2 children for 3 waypoints"},
      {"an activity index with no group", [](World&) { PlayerPrefsManager::CurrentActivity(25); },
       "no waypoint group for activity 25"},
      {"a nun off the navigation mesh",
       [](World& w) {
         w.FindObject("W0_0")->transform().SetPosition({0, 0, 60});
       },
       "off the navigation mesh"},
      {"an unreachable destination",
       [](World& w) {
         w.FindObject("W0_1")->transform().SetPosition({0, 0, 70});
       },
       "nothing walkable near"},
      {"a destination on a part of the mesh she cannot reach",
       [](World& w) {
         SceneObject& island = w.CreateObject("Island");
         island.transform().SetPosition({30, 2, 0});
         island.AddComponent<BoxCollider>().size = {4, 1, 4};
         island.AddComponent<NavigationStatic>();
         w.FindObject("W0_1")->transform().SetPosition({30, 2.5f, 0});
       },
       "cannot be reached"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.ClearScene();
    SetUp();
    c.setUp(world);
    Frames(1);
    Release();
    Seconds(3);
    EXPECT_EQ(Count(c.line), 1);
    EXPECT_EQ(Count("EnemySightNew"), 1) << "one line, not one a frame";
    EXPECT_TRUE(sight->IsRoutineRunning("FSM"));
    // Still a working machine: the rays see and the state changes.
    sight->state = S::CHASE;
    Frames(2);
  }
}

}  // namespace
}  // namespace vesper::test

namespace vesper::test {
namespace {

// On the shipped level: the cellar and the ground floor are one navigation mesh (the staircase
// ramp's foot meets the cellar floor), so a chase that starts in the cellar follows its target
// up into the hall.
TEST(EnemySightNewOnTheLevel, ChasesHerTargetUpTheStairsFromTheCellarIntoTheHall) {
  SettingsStore::Instance().OpenInMemory();
  Log::SetStderr(false);
  const std::string content = VESPER_SOURCE_DIR "/content";
  AssetCache::SetContentRoot(content);
  SceneManager::SetSceneFolder(content + "/scenes");
  const auto cache = std::filesystem::path(::testing::TempDir()) / ("vesper-stairs-" + std::to_string(::getpid()));
  NavMeshCache::SetFolder(cache.string());
  std::string error;
  ASSERT_TRUE(ProjectSettings::Load(content + "/project.json", &error)) << error;
  // Level 3 of the second mode: her cellar loop.
  PlayerPrefsManager::ModePref(1);
  PlayerPrefsManager::CurrentLevel_02(3);
  PlayerPrefsManager::UnlockedLevels_02(3);
  PlayerPrefsManager::CurrentActivity(13);
  World world(1);
  ASSERT_TRUE(world.System<SceneManager>().LoadNow("GamePlay", &error)) << error;
  world.Step(1.f / 60);

  // The hall by the front door: well outside her trigger volume while she is in the cellar.
  const Vec3 cellar{0, -3, 3.5f}, hall{0, 0, -4};
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath(cellar, hall, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);

  GameManager* gm = GameManager::instance.Get();
  ASSERT_NE(gm, nullptr);
  SceneObject& nun = *gm->Nun;
  SceneObject& player = *gm->Player;
  // Released by hand (her countdown would start her up again): her start-up puts her on her
  // first waypoint, in the cellar.
  world.FindObject("NunTimer")->SetActive(false);
  nun.SetActive(true);
  player.transform().SetPosition(hall);
  world.Step(1.f / 60);
  auto* sight = nun.GetComponent<EnemySightNew>();
  ASSERT_NE(sight, nullptr);
  EXPECT_EQ(PlayerPrefsManager::CurrentActivity(), 13);
  ASSERT_FALSE(sight->waypoints.empty());
  EXPECT_EQ(sight->waypoints[0]->name(), "Waypoint13_0");
  EXPECT_LT(nun.transform().position().y, -2.5f);
  sight->target = player.ref();
  sight->state = EnemySightNew::states::CHASE;
  float highest = nun.transform().position().y;
  for (int i = 0; i < 60 * 15 && highest < -0.2f; ++i) {
    world.Step(1.f / 60);
    highest = std::max(highest, nun.transform().position().y);
  }
  EXPECT_GT(highest, -0.2f) << "she got no higher than " << highest;
  const Vec3 at = nun.transform().position();
  EXPECT_LT(std::hypot(at.x - hall.x, at.z - hall.z), 8.f);
  std::filesystem::remove_all(cache);
}

}  // namespace
}  // namespace vesper::test

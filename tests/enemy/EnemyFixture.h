// A small level for the enemy tests: a 40 m floor baked into a navigation mesh, a controller with
// the references the threats use (left disabled, so its start-up and network check stay out of the
// way), a player body on the "Player" layer, and a nun carrying everything her machines fetch:
// agent, animator, mover, rigid body, a solid capsule and her sphere trigger.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "enemy/Enemy.h"
#include "enemy/EnemySightNew.h"
#include "enemy/NunDeath.h"
#include "gameplay/GameManager.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavigationStatic.h"
#include "platform/packages/FirstPersonController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Slider.h"
#include "progress/PlayerPrefsManager.h"

namespace vesper::test {

// SetUp builds the level with the nun hidden, a test adjusts her components through the pointers
// below, and Release shows her so that start-up reads the adjusted values. Frames, Seconds and
// RunUntil then step the world by a fixed amount, so timings don't depend on the machine's speed.
// Some tests call world.ClearScene and SetUp again for each case, so SetUp must stay repeatable
// and reassign the pointers it hands out: those taken before the clear no longer refer to live
// objects.
class EnemyTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60;
  // Shared by the player and the nun's DetectLayer mask, so both follow a change here. Tests hide
  // the player from her rays by moving it to layer 2.
  static constexpr int kPlayerLayer = 9;

  void SetUp() override {
    SettingsStore::Instance().OpenInMemory();
    Log::SetStderr(false);
    Log::Clear();
    // The process id and test name keep test runs in parallel out of each other's baked meshes.
    // The folder is emptied before use, so a mesh left by an earlier run or an earlier SetUp can't
    // stand in for this floor.
    cacheDir =
        std::filesystem::path(::testing::TempDir()) / ("vesper-enemy-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(cacheDir);
    NavMeshCache::SetFolder(cacheDir.string());
    std::string error;
    auto ctrl = AnimatorController::FromJson("nun.controller.json", R"({
      "parameters": [{"name": "Forward", "type": "float"}, {"name": "Attack", "type": "bool"},
                     {"name": "NunDie", "type": "bool"}],
      "layers": [{"states": [{"name": "Move"}]}, {"name": "Attack", "states": [{"name": "Ready"}]}]})",
                                             error);
    ASSERT_TRUE(ctrl) << error;
    // Stored under the name the nun's Animator refers to below, so no file is needed. Its second
    // layer, Attack, has index 1, the one whose weight the attack tests read.
    AssetCache::Put("test/nun.controller.json", ctrl);

    world.BeginBuild();
    SceneObject& gmObj = world.CreateObject("GameManager");
    gm = &gmObj.AddComponent<GameManager>();
    gm->SetEnabled(false);

    SceneObject& floor = world.CreateObject("Floor");
    // The box is 1 m thick and centred at -0.5, so its top lies at y = 0 and spans -20 to 20 in x
    // and z.
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().size = {40, 1, 40};
    floor.AddComponent<NavigationStatic>();

    player = &world.CreateObject("Player");
    player->SetTag("Player");
    player->SetLayer(kPlayerLayer);
    player->transform().SetPosition({0, 0, -15});
    auto& cap = player->AddComponent<CapsuleCollider>();
    // Half the 1.8 m height, so the capsule stands on the object's origin and player positions in
    // the tests are those of the feet.
    cap.center = {0, 0.9f, 0};
    cap.radius = 0.35f;
    cap.height = 1.8f;
    auto& body = player->AddComponent<RigidBody>();
    body.mass = 70;
    body.isKinematic = true;
    body.useGravity = false;
    player->AddComponent<FirstPersonController>();
    gm->Player = player->ref();
    SceneObject& cam = world.CreateObject("MainCamera", &player->transform());
    cam.transform().SetLocalPosition({0, 1.6f, 0});
    gm->MainCamera = &cam.AddComponent<Camera>();

    nun = &world.CreateObject("Nun");
    nun->SetTag("Nun");
    auto& ncap = nun->AddComponent<CapsuleCollider>();
    ncap.center = {0, 0.9f, 0};
    ncap.radius = 0.35f;
    ncap.height = 1.8f;
    trigger = &nun->AddComponent<SphereCollider>();
    trigger->isTrigger = true;
    trigger->center = {0, 0.9f, 0};
    trigger->radius = 4;
    auto& nbody = nun->AddComponent<RigidBody>();
    nbody.isKinematic = true;
    nbody.useGravity = false;
    agent = &nun->AddComponent<NavAgent>();
    anim = &nun->AddComponent<Animator>();
    anim->controller = Asset<AnimatorController>("test/nun.controller.json");
    nun->AddComponent<ThirdPersonCharacter>();
    sight = &nun->AddComponent<EnemySightNew>();
    // Three slots for start-up to fill from the chosen group, matching the three children each
    // group gets below.
    sight->waypoints.resize(3);
    sight->patrolSpeed = 2;
    sight->chaseSpeed = 3;
    enemy = &nun->AddComponent<Enemy>();
    enemy->SetEnabled(false);  // the sight machine steers unless a test wants both
    // A bit mask, not a layer number: layer 9 becomes 1 << 9 = 512.
    enemy->DetectLayer = 1u << kPlayerLayer;
    enemy->GroundLayer = NavMesh::AllAreas;
    death = &nun->AddComponent<NunDeath>();
    SceneObject& look = world.CreateObject("LookAt", &nun->transform());
    look.transform().SetLocalPosition({0, 1.6f, 0});
    sight->PlayerLookAt = look.ref();
    gm->Nun = nun->ref();

    SceneObject& groups = world.CreateObject("NunWaypoints");
    for (int g = 0; g < 20; ++g) {
      SceneObject& group = world.CreateObject("Group" + std::to_string(g), &groups.transform());
      sight->butcherSpawnPoints.push_back(group.ref());
      const Vec3 points[3] = {{0, 0, 0}, {6, 0, 0}, {6, 0, 6}};
      for (int i = 0; i < 3; ++i) {
        SceneObject& w = world.CreateObject("W" + std::to_string(g) + "_" + std::to_string(i), &group.transform());
        // Each group is the same triangle shifted g metres along z, so the nun's position shows
        // which group start-up took: group 13 begins at (0, 0, 13).
        w.transform().SetPosition(points[i] + Vec3{0, 0, float(g)});
      }
    }
    // Hidden before the build ends, so her start-up waits for Release and tests can still set the
    // fields it reads.
    nun->SetActive(false);
    world.EndBuild();
  }
  void TearDown() override {
    NavMeshCache::SetFolder("");
    std::filesystem::remove_all(cacheDir);
    // The log is shared by the whole process, so its output is turned back on for tests outside
    // this fixture.
    Log::SetStderr(true);
  }

  /// Shows the nun; her first frame runs the sight's start-up.
  void Release() {
    nun->SetActive(true);
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
  void Seconds(double s) {
    // The 1e-9 margin absorbs rounding in the summed steps, which could otherwise add a 61st step
    // to one second. A time that isn't a whole number of steps rounds up.
    const double end = world.time().time + s;
    while (world.time().time < end - 1e-9) world.Step(kDt);
  }
  /// Runs until `done` holds or `seconds` pass; whether it held.
  template <class F>
  bool RunUntil(double seconds, F done) {
    // The condition is asked only after a step, so one that already holds still costs a frame.
    const double end = world.time().time + seconds;
    while (world.time().time < end) {
      world.Step(kDt);
      if (done()) return true;
    }
    return false;
  }
  // Counts matching lines, not occurrences, among those logged since the last Log::Clear.
  static int Count(const std::string& text) {
    int n = 0;
    for (const LogLine& l : Log::Lines())
      if (l.text.find(text) != std::string::npos) ++n;
    return n;
  }
  // Syncs physics at once, so the colliders match the new position before the next step.
  void PlacePlayer(Vec3 p) {
    player->transform().SetPosition(p);
    world.System<PhysicsWorld>().SyncTransforms();
  }
  /// Turns the nun to face `dir` (horizontal).
  void Face(Vec3 dir) { nun->transform().SetRotation(Quat::LookRotation(dir)); }

  World world;
  GameManager* gm = nullptr;
  SceneObject* player = nullptr;
  SceneObject* nun = nullptr;
  SphereCollider* trigger = nullptr;
  NavAgent* agent = nullptr;
  Animator* anim = nullptr;
  EnemySightNew* sight = nullptr;
  Enemy* enemy = nullptr;
  NunDeath* death = nullptr;
  std::filesystem::path cacheDir;
};

}  // namespace vesper::test

// A small gameplay world for the activity and scene event tests: a controller holding just the
// references these components use (left disabled, so its start-up and network check stay out of
// the way unless a test wants them), a save manager, trigger volumes and a mover that walks into
// and out of them through the real physics step.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/Activity.h"
#include "gameplay/ActivityManager.h"
#include "gameplay/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "progress/SaveManager.h"

namespace vesper::test {

/// Records calls made from bound callback lists, in order.
class Probe : public Component {
 public:
  static std::vector<std::string>* sink;
  void Hit(std::string what) { sink->push_back(what); }
};
inline std::vector<std::string>* Probe::sink = nullptr;

class EventsTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60;

  void SetUp() override {
    Registry::Instance().Register<Probe>("Probe").Op("Hit", &Probe::Hit);
    Probe::sink = &calls;
    SettingsStore::Instance().OpenInMemory();
    Log::SetStderr(false);
    Log::Clear();

    world.BeginBuild();
    SceneObject& gmObj = world.CreateObject("GameManager");
    gm = &gmObj.AddComponent<GameManager>();
    gm->SetEnabled(false);
    gm->Environment = world.CreateObject("Environment").ref();
    gm->winPanel = Hidden("WinPanel");
    gm->Controls = world.CreateObject("Controls").ref();
    SceneObject& action = *Hidden("ActionButton");
    gm->actionBtn = &action.AddComponent<Button>();
    SceneObject& bar = *Hidden("NunSlider");
    gm->NuneSlider = &bar.AddComponent<Slider>();
    gm->Nun = Hidden("Nun");
    world.CreateObject("SaveManager").AddComponent<SaveManager>();
    probeObj = &world.CreateObject("Probe");
    probeObj->AddComponent<Probe>();
    world.EndBuild();
  }
  void TearDown() override {
    Probe::sink = nullptr;
    Log::SetStderr(true);
  }

  ObjectRef Hidden(const std::string& name, Transform* parent = nullptr) {
    SceneObject& o = world.CreateObject(name, parent);
    o.SetActive(false);
    return o.ref();
  }

  /// A bound call to Probe.Hit(what), as a scene file would write it.
  PersistentCall Hit(const std::string& what) const { return {probeObj->ref(), "Probe", "Hit", Value(what)}; }

  /// A trigger box of 2 m at the origin.
  SceneObject& Volume(const std::string& name) {
    SceneObject& v = world.CreateObject(name);
    auto& box = v.AddComponent<BoxCollider>();
    box.size = {2, 2, 2};
    box.isTrigger = true;
    return v;
  }
  /// A kinematic ball waiting well away from the volumes.
  SceneObject& Mover(const std::string& name, const std::string& tag = "Untagged") {
    SceneObject& m = world.CreateObject(name);
    m.SetTag(tag);
    m.transform().SetPosition({0, 0, 20});
    m.AddComponent<SphereCollider>().radius = 0.3f;
    auto& body = m.AddComponent<RigidBody>();
    body.isKinematic = true;
    body.useGravity = false;
    return m;
  }
  void MoveTo(SceneObject& m, Vec3 p) {
    m.transform().SetPosition(p);
    Frames(3);
  }
  void Enter(SceneObject& m) { MoveTo(m, {0, 0, 0}); }
  void Leave(SceneObject& m) { MoveTo(m, {0, 0, 20}); }

  /// Twenty activities under one parent and their manager; activity N's OnInit records "init N"
  /// and its OnComplete "complete N".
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
  /// Indices of the manager's activities shown now.
  static std::vector<int> Shown(const ActivityManager& m) {
    std::vector<int> out;
    for (size_t i = 0; i < m.Activity.size(); ++i)
      if (m.Activity[i]->activeInHierarchy()) out.push_back(int(i));
    return out;
  }
  static Activity& At(const ActivityManager& m, int i) { return *m.Activity[size_t(i)]->GetComponent<Activity>(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
  void Seconds(double s) {
    const double end = world.time().time + s;
    while (world.time().time < end - 1e-9) world.Step(kDt);
  }
  static bool Logged(const std::string& text) {
    for (const LogLine& l : Log::Lines())
      if (l.text.find(text) != std::string::npos) return true;
    return false;
  }

  World world;
  GameManager* gm = nullptr;
  SceneObject* probeObj = nullptr;
  std::vector<std::string> calls;
};

}  // namespace vesper::test

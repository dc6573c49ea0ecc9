// Shared fixture for the scene tests: a scratch content folder the test writes scene and prefab
// files into, entered as the working directory so messages read "content/scenes/X.json:...",
// and two small component types registered for the files to use.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

namespace vesper::scenetest {

enum class Mode { Idle, Run, Hide };

inline std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

class TestTarget : public Component {
 public:
  int hits = 0;
  int total = 0;
  std::string label;
  void Hit() { ++hits; }
  void Add(int n) { total += n; }
  void Scale(float f) { total = int(float(total) * f); }
  Mode mode = Mode::Idle;
  void Go(Mode m) { mode = m; }
  void Go(int n) { total += n; }
  void OnCreate() override { Events().push_back(label + ".create"); }
};

struct TestAsset {};

class TestProbe : public Component {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string text;
  Mode mode = Mode::Idle;
  Vec3 offset{};
  Color tint{};
  Quat turn{};
  ObjectRef other;
  Ref<TestTarget> target;
  std::vector<ObjectRef> list;
  std::array<int, 2> pair{};
  Asset<TestAsset> sound;
  CallbackList onHit;
  void OnCreate() override { Events().push_back(object().name() + ".probe"); }
};

inline void RegisterTestTypes() {
  auto& reg = Registry::Instance();
  reg.RegisterEnum<Mode>("Mode", {{"Idle", 0}, {"Run", 1}, {"Hide", 2}});
  reg.Register<TestTarget>("TestTarget")
      .Field("hits", &TestTarget::hits)
      .Field("label", &TestTarget::label)
      .Op("Hit", &TestTarget::Hit)
      .Op("Add", &TestTarget::Add)
      .Op("Scale", &TestTarget::Scale)
      .Op("Go", static_cast<void (TestTarget::*)(Mode)>(&TestTarget::Go))
      .Op("Go", static_cast<void (TestTarget::*)(int)>(&TestTarget::Go));
  reg.Register<TestProbe>("TestProbe")
      .Field("count", &TestProbe::count)
      .Field("speed", &TestProbe::speed)
      .Field("flag", &TestProbe::flag)
      .Field("text", &TestProbe::text)
      .Field("mode", &TestProbe::mode)
      .Field("offset", &TestProbe::offset)
      .Field("tint", &TestProbe::tint)
      .Field("turn", &TestProbe::turn)
      .Field("other", &TestProbe::other)
      .Field("target", &TestProbe::target)
      .Field("list", &TestProbe::list)
      .Field("pair", &TestProbe::pair)
      .Field("sound", &TestProbe::sound)
      .Field("onHit", &TestProbe::onHit);
}

class SceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    Events().clear();
    Log::SetStderr(false);
    Log::Clear();
    oldCwd_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() / ("vesper-scene-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "content" / "scenes");
    std::filesystem::create_directories(dir_ / "content" / "prefabs");
    std::filesystem::current_path(dir_);
    AssetCache::SetContentRoot("content");
    SceneManager::SetSceneFolder("");
  }
  void TearDown() override {
    std::filesystem::current_path(oldCwd_);
    std::filesystem::remove_all(dir_);
    Log::SetStderr(true);
  }
  void Write(const std::string& relPath, const std::string& text) {
    std::ofstream(dir_ / "content" / relPath, std::ios::binary) << text;
  }
  void WriteScene(const std::string& name, const std::string& text) { Write("scenes/" + name + ".json", text); }
  bool LogHas(const std::string& needle) const {
    for (const auto& l : Log::Lines())
      if (l.text.find(needle) != std::string::npos) return true;
    return false;
  }

  World world;
  SceneManager& scenes() { return world.System<SceneManager>(); }

 private:
  std::filesystem::path oldCwd_, dir_;
};

}  // namespace vesper::scenetest

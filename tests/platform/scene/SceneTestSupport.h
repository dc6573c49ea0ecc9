// Shared fixture for the scene tests: a scratch content folder the test writes scene and prefab
// files into, entered as the working directory so messages read "content/scenes/X.json:...",
// and two small component types registered for the files to use.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneValidator.h"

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

/// Stands for a physics body or an animator: a type that moves its object.
class TestMover : public Component {};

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
  reg.Register<TestMover>("TestMover").movesObject = true;
}

/// `text` with the first `from` replaced by `to` (a failure when there is none).
inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

/// "line:col" of the first occurrence of `needle`.
inline std::string PlaceOf(const std::string& text, const std::string& needle) {
  size_t at = text.find(needle);
  if (at == std::string::npos) return "?";
  size_t lineStart = text.rfind('\n', at);
  lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
  int line = 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
  return std::to_string(line) + ":" + std::to_string(at - lineStart + 1);
}

/// The findings of `broken` that `good` does not have, told apart by object and message (the
/// places move with the edit).
inline std::vector<SceneIssue> NewFindings(const std::vector<SceneIssue>& good, const std::vector<SceneIssue>& broken) {
  std::vector<SceneIssue> fresh;
  for (const SceneIssue& b : broken) {
    bool known = false;
    for (const SceneIssue& g : good) known = known || (g.object == b.object && g.message == b.message);
    if (!known) fresh.push_back(b);
  }
  return fresh;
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

/// A scene fixture for tests that bake navigation: each bake is the test's own and nothing is
/// left in the on-disk bake cache for later tests to pick up.
class FreshBakeFixture : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    NavMeshCache::SetEnabled(false);
  }
  void TearDown() override {
    NavMeshCache::SetEnabled(true);
    SceneFixture::TearDown();
  }
};

}  // namespace vesper::scenetest

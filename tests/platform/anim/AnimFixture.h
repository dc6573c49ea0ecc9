// A world with the engine registered, a probe component that records the operations animation
// and timeline events call on it (with the game time of each call), and helpers that put clips,
// controllers and timelines written as JSON text into the asset cache.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/TimelineAsset.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace animtest {

struct Call {
  std::string what;
  double time;
  bool operator==(const Call& o) const { return what == o.what && time == o.time; }
};

class Probe : public vesper::Component {
 public:
  static std::vector<Call>* sink;
  void Ping() { sink->push_back({"Ping", world().time().time}); }
  void Mark(std::string what) { sink->push_back({what, world().time().time}); }
  void Vanish() {
    sink->push_back({"Vanish", world().time().time});
    world().Destroy(object());
  }
};
inline std::vector<Call>* Probe::sink = nullptr;

class AnimTest : public ::testing::Test {
 protected:
  /// A power of two, so frame times add up exactly.
  static constexpr float kDt = 0.125f;

  void SetUp() override {
    vesper::Registry::Instance()
        .Register<Probe>("Probe")
        .Op("Ping", &Probe::Ping)
        .Op("Mark", &Probe::Mark)
        .Op("Vanish", &Probe::Vanish);
    Probe::sink = &calls;
    vesper::Log::SetStderr(false);
    vesper::Log::Clear();
  }

  template <class T>
  std::string Put(const std::string& path, const std::string& json) {
    std::string error;
    auto asset = T::FromJson(path, json, error);
    EXPECT_TRUE(asset) << error;
    vesper::AssetCache::Put(path, asset);
    return path;
  }
  std::string Clip(const std::string& path, const std::string& json) { return Put<vesper::AnimationClip>(path, json); }
  std::string Controller(const std::string& path, const std::string& json) {
    return Put<vesper::AnimatorController>(path, json);
  }
  std::string Timeline(const std::string& path, const std::string& json) {
    return Put<vesper::TimelineAsset>(path, json);
  }

  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-6f; t += kDt) world.Step(kDt);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.what);
    return out;
  }
  bool Warned(const std::string& part) const {
    for (const vesper::LogLine& l : vesper::Log::Lines())
      if (l.level != vesper::LogLevel::Info && l.text.find(part) != std::string::npos) return true;
    return false;
  }

  // Before the world: components may still record calls while the world tears down.
  std::vector<Call> calls;
  vesper::World world;
};

}  // namespace animtest

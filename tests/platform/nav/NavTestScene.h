// Small levels built in code for the navigation tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/nav/NavigationStatic.h"
#include "platform/nav/NavigationSystem.h"

namespace vesper::navtest {

/// Each test gets its own empty cache folder, so no run sees another's bakes.
class NavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cacheDir =
        std::filesystem::path(::testing::TempDir()) / ("vesper-nav-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(cacheDir);
    NavMeshCache::SetFolder(cacheDir.string());
  }
  void TearDown() override {
    NavMeshCache::SetFolder("");
    std::filesystem::remove_all(cacheDir);
  }

  /// A box of navigation geometry: `top` is the height of its upper face.
  static SceneObject& Box(World& w, const std::string& name, Vec3 center, Vec3 size, bool walkable = true,
                          int area = 0) {
    SceneObject& o = w.CreateObject(name);
    o.transform().SetPosition(center);
    o.transform().SetLocalScale(size);
    auto& ns = o.AddComponent<NavigationStatic>();
    ns.walkable = walkable;
    ns.area = area;
    return o;
  }
  /// A floor slab whose top face is at y = 0.
  static SceneObject& Floor(World& w, Vec3 center, Vec2 size, int area = 0) {
    return Box(w, "floor", {center.x, -0.1f, center.z}, {size.x, 0.2f, size.y}, true, area);
  }
  static NavAgent& Agent(World& w, Vec3 at) {
    SceneObject& o = w.CreateObject("agent");
    o.transform().SetPosition(at);
    return o.AddComponent<NavAgent>();
  }
  /// Steps until `done` holds or `seconds` of game time pass; returns whether it held.
  template <class F>
  static bool RunUntil(World& w, float seconds, F done) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      w.Step(1.0f / 60);
      if (done()) return true;
    }
    return false;
  }

  std::filesystem::path cacheDir;
};

}  // namespace vesper::navtest

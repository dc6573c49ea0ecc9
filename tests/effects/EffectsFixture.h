// A bare world with the engine and the effect components registered, a clock to step it by,
// and captured log lines for the authoring errors the effects report.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace vesper::test {

class EffectsTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60;

  void SetUp() override {
    Log::SetStderr(false);
    Log::Clear();
  }
  void TearDown() override { Log::SetStderr(true); }

  void Frames(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  /// Steps until `s` more seconds of scaled game time have passed.
  void Seconds(double s, float dt = kDt) {
    const double end = world.time().time + s;
    while (world.time().time < end - 1e-9) world.Step(dt);
  }
  static int LogCount(const std::string& text) {
    int n = 0;
    for (const LogLine& l : Log::Lines())
      if (l.text.find(text) != std::string::npos) ++n;
    return n;
  }

  World world;
};

/// Vectors equal within `eps` per component, with a readable failure.
inline ::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

}  // namespace vesper::test

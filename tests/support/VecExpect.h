// Vector comparisons for tests: each component within `eps`.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/Math.h"

namespace vesper::test {
inline void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace vesper::test

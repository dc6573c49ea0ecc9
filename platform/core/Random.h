// The one seedable random generator of a world. Its own algorithm (not <random>'s distributions),
// so a seed gives the same numbers on every compiler and library.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace vesper {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  /// Integer in [a, b); returns a when b <= a.
  int Range(int a, int b);
  /// Float in [a, b] (both ends reachable).
  float Range(float a, float b);
  /// Float in [0, 1].
  float Value01();
  /// A point inside the unit sphere (uniform by volume).
  Vec3 InsideUnitSphere();

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

}  // namespace vesper

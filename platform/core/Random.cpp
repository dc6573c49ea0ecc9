/*
 * Produces a repeatable number stream from one seed. Every draw goes through NextU32() and
 * advances the shared state, so adding or removing a draw changes the results of later ones.
 */
#include "platform/core/Random.h"

namespace vesper {

// PCG32 (O'Neill): small, fast and well distributed.
void Random::Seed(uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the generator to run through its full period.
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += 0x853c49e6748fea9bULL + seed;
  NextU32();
}

uint32_t Random::NextU32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
  auto rot = uint32_t(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

int Random::Range(int a, int b) {
  // An empty range consumes no draw.
  if (b <= a) return a;
  uint64_t span = uint64_t(int64_t(b) - int64_t(a));
  // Rejection sampling keeps the distribution even for spans that do not divide 2^32.
  uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
  uint64_t r;
  do {
    r = NextU32();
  } while (r >= limit);
  return int(int64_t(a) + int64_t(r % span));
}

// The largest draws round up to 2^32 as floats, as does the divisor, so exactly 1 can occur.
float Random::Value01() { return float(NextU32()) / 4294967295.0f; }

float Random::Range(float a, float b) { return a + (b - a) * Value01(); }

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    // Points in the cube's corners are redrawn, so the number of draws varies.
    Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.SquaredLength() <= 1.0f) return p;
  }
}

}  // namespace vesper

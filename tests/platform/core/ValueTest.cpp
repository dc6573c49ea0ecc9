// Reading numbers out of values: floats read as ints truncate and saturate, never overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/Value.h"

using namespace vesper;

TEST(ValueTest, FloatsReadAsIntsTruncateAndSaturate) {
  struct Case {
    double in;
    int64_t want;
  };
  const Case cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {1e300, INT64_MAX},
      {-1e300, INT64_MIN},
      {std::numeric_limits<double>::infinity(), INT64_MAX},
      {-std::numeric_limits<double>::infinity(), INT64_MIN},
      {std::nan(""), 0},
      {9223372036854775808.0, INT64_MAX},
      {-9223372036854775808.0, INT64_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(c.in).AsInt(), c.want) << c.in;
  EXPECT_EQ(Value(int64_t(7)).AsInt(), 7);
  EXPECT_EQ(Value(std::string("7")).AsInt(), 0);
}

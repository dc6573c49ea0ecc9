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

// Spawning and scene building point copied fields at new objects through this one function:
// every reference is reached, however deep, and nothing else changes.
TEST(ValueTest, RemapObjectsReachesEveryReference) {
  const ObjectId a{1, 0, 1}, b{2, 0, 1}, moved{7, 0, 3};
  auto map = [&](ObjectRef r) { return r.id() == a ? ObjectRef(moved) : r; };
  Value v(ValueList{Value(ObjectRef(a)), Value(ValueMap{{"link", Value(ComponentLink{ObjectRef(a), "Door"})},
                                                        {"other", Value(ObjectRef(b))},
                                                        {"n", Value(3)}})});
  Value out = RemapObjects(v, map);
  const ValueList& list = out.AsList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].As<ObjectRef>()->id(), moved);
  const ValueMap& m = list[1].AsMap();
  EXPECT_EQ(m[0].second.As<ComponentLink>()->object.id(), moved);
  EXPECT_EQ(m[0].second.As<ComponentLink>()->type, "Door");
  EXPECT_EQ(m[1].second.As<ObjectRef>()->id(), b);
  EXPECT_EQ(m[2].second.AsInt(), 3);
  EXPECT_EQ(v.AsList()[0].As<ObjectRef>()->id(), a);  // the source is left as it was
}

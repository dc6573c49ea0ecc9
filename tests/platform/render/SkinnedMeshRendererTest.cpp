// The joint palette as the window's skinning shader takes it: three rows a joint that move a
// point as the matrix does, and the joint limit a draw can hold.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/SkinnedMeshRenderer.h"
#include "tests/support/VecExpect.h"

using namespace vesper;

namespace {
// What the shader does with joint j's rows: dot each with (p, 1).
Vec3 ApplyRows(const std::vector<float>& rows, size_t j, const Vec3& p) {
  const float* r = rows.data() + j * 12;
  auto dot = [&](int k) { return r[k * 4] * p.x + r[k * 4 + 1] * p.y + r[k * 4 + 2] * p.z + r[k * 4 + 3]; };
  return {dot(0), dot(1), dot(2)};
}
}  // namespace

TEST(SkinnedMeshRenderer, PaletteRowsMoveAPointAsTheJointMatrixDoes) {
  std::vector<Mat4> palette = {Mat4{}, Mat4::TRS({1, 2, 3}, Quat::Euler({0, 90, 0}), {1, 1, 1}),
                               Mat4::TRS({-0.5f, 0, 4}, Quat::Euler({30, -45, 10}), {2, 2, 2})};
  std::vector<float> rows = {7, 7};  // appended to, not replaced
  ASSERT_TRUE(PackPaletteRows(palette, rows));
  ASSERT_EQ(rows.size(), 2 + palette.size() * 12);
  rows.erase(rows.begin(), rows.begin() + 2);
  for (size_t j = 0; j < palette.size(); ++j)
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{0.3f, 1.7f, -0.2f}, Vec3{-2, 0.5f, 1}})
      test::ExpectNear(ApplyRows(rows, j, p), palette[j].TransformPoint(p));
}

TEST(SkinnedMeshRenderer, APaletteOverTheJointLimitIsRefusedWhole) {
  std::vector<float> rows;
  std::vector<Mat4> full(SkinnedMeshRenderer::kMaxJoints);
  ASSERT_TRUE(PackPaletteRows(full, rows));
  EXPECT_EQ(rows.size(), SkinnedMeshRenderer::kMaxJoints * 12);
  rows.clear();
  std::vector<Mat4> over(SkinnedMeshRenderer::kMaxJoints + 1);
  EXPECT_FALSE(PackPaletteRows(over, rows));
  EXPECT_TRUE(rows.empty());
}

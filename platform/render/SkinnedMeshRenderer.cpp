/*
 * Works out where a skeleton puts a mesh's vertices: ComputePalette makes a matrix per joint from
 * the bones' present transforms, PackPaletteRows lays them out for the shader, and SkinnedPosition
 * blends them for a single vertex.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace vesper {

bool SkinnedMeshRenderer::ComputePalette(std::vector<Mat4>& out) const {
  out.clear();
  const SkinData* s = skin.Get();
  if (!s) return false;
  const Mat4 toLocal = transform().localToWorld().Inverse();
  out.resize(s->inverseBindMatrices.size());
  for (size_t j = 0; j < out.size(); ++j) {
    // A `bones` list shorter than the skin counts as missing bones, not as an error.
    SceneObject* bone = j < bones.size() ? bones[j].Get() : nullptr;
    // Identity is the bind pose: the vertex stays where the mesh was modelled.
    out[j] = bone ? toLocal * bone->transform().localToWorld() * s->inverseBindMatrices[j] : Mat4{};
  }
  return true;
}

bool PackPaletteRows(const std::vector<Mat4>& palette, std::vector<float>& rows) {
  if (palette.size() > SkinnedMeshRenderer::kMaxJoints) return false;
  // The matrix is stored by columns, so row r is found at r, 4 + r, 8 + r and 12 + r.
  for (const Mat4& m : palette)
    for (int r = 0; r < 3; ++r) rows.insert(rows.end(), {m.m[r], m.m[4 + r], m.m[8 + r], m.m[12 + r]});
  return true;
}

Vec3 SkinnedPosition(const MeshData& mesh, const std::vector<Mat4>& palette, size_t v) {
  const Vec3& p = mesh.positions.at(v);
  if (!mesh.skinned()) return p;
  Vec3 sum{};
  float total = 0;
  for (int k = 0; k < 4; ++k) {
    float w = mesh.weights[v][size_t(k)];
    if (w <= 0) continue;
    uint16_t j = mesh.joints[v][size_t(k)];
    sum += (j < palette.size() ? palette[j].TransformPoint(p) : p) * w;
    total += w;
  }
  // Dividing by the total evens out weights that do not sum to 1: 0.5 and 0.25 count as 2/3 and
  // 1/3.
  return total > 0 ? sum / total : p;
}

void SkinnedMeshRenderer::Reflect(ComponentType& t) {
  t.Field("skin", &SkinnedMeshRenderer::skin).Field("bones", &SkinnedMeshRenderer::bones);
}

}  // namespace vesper

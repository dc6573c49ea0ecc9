// Draws a mesh bent by a skeleton: each vertex follows up to four bones (scene objects) by its
// weights. Imported models set it up; the pose is plain engine state (the bones' transforms,
// which animation clips move), and the joint palette is worked out only when something draws.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace vesper {

/// A skin: for each joint, the matrix taking the mesh's bind pose into that joint's space.
struct SkinData {
  std::string name;
  std::vector<std::string> jointNames;  ///< for messages and tools
  std::vector<Mat4> inverseBindMatrices;
};

class SkinnedMeshRenderer : public MeshRenderer {
  VESPER_COMPONENT(SkinnedMeshRenderer, MeshRenderer)

 public:
  /// The most joints a skin may have. The window's skinning shader holds the palette in vertex
  /// uniforms, three vectors a joint; OpenGL ES 3.0 promises only 256 such vectors to a vertex
  /// shader, and the lit program needs some of its own, so 64 joints (192 vectors) is what every
  /// phone can take. The house's characters have under 32 bones.
  static constexpr size_t kMaxJoints = 64;

  Asset<SkinData> skin;
  std::vector<ObjectRef> bones;  ///< one per joint of the skin, in its order

  /// Fills `out` with one matrix per joint, taking a bind-pose vertex of the mesh (in this
  /// object's space) to where the bones put it now, also in this object's space:
  /// inverse(this world) * bone world * inverse bind. A bone that is gone holds its vertices in
  /// the bind pose. False (and `out` empty) without a skin.
  bool ComputePalette(std::vector<Mat4>& out) const;
};

/// Appends `palette` to `rows` as the window's skinning shader takes it: for each joint the top
/// three rows of its matrix (x, y, z, w each; the bottom row of an affine matrix is 0 0 0 1), 12
/// floats a joint. A palette of more than SkinnedMeshRenderer::kMaxJoints joints does not fit
/// the shader: false, and nothing is appended.
bool PackPaletteRows(const std::vector<Mat4>& palette, std::vector<float>& rows);

/// Where vertex `v` of a skinned mesh lands under `palette`, in the renderer's object space
/// (the same sum the window's skinning shader makes). Joint slots past the palette count as
/// the bind pose.
Vec3 SkinnedPosition(const MeshData& mesh, const std::vector<Mat4>& palette, size_t v);

}  // namespace vesper

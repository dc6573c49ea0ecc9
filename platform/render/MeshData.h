// Triangle meshes for renderers: the primitives (box, sphere, cylinder, capsule, plane, quad)
// generated in code, Wavefront OBJ files read by our own loader and the primitives of glTF
// models (platform/model). The window uploads them.
//
// Winding: a triangle's outward normal is (v1 - v0) x (v2 - v0), which in our left-handed
// coordinates (+X right, +Y up, +Z forward) is clockwise when seen from the front.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace vesper {

struct MeshData {
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  ///< one per position
  std::vector<Vec2> uvs;      ///< one per position
  /// Empty, or one per position: xyz the tangent, w the handedness (+1 or -1) of the
  /// bitangent cross(normal, tangent) * w.
  std::vector<std::array<float, 4>> tangents;
  /// Empty, or one per position: up to four joint slots of the skin (indices into the
  /// renderer's bones) and their weights, which sum to 1.
  std::vector<std::array<uint16_t, 4>> joints;
  std::vector<std::array<float, 4>> weights;
  std::vector<uint32_t> indices;
  Vec3 boundsMin, boundsMax;

  bool skinned() const { return !joints.empty() && joints.size() == positions.size(); }

  size_t triangleCount() const { return indices.size() / 3; }
  void ComputeBounds();
  /// Area-weighted vertex normals from the triangles.
  void ComputeNormals();
};

/// "box" (also "cube"), "sphere", "cylinder", "capsule", "plane", "quad": true if `name` is one.
bool IsPrimitiveMesh(const std::string& name);
/// Sizes: box 1 m cube; sphere radius 0.5; cylinder and capsule radius 0.5, height 2 (along Y);
/// plane 10 x 10 m in XZ facing +Y; quad 1 x 1 m in XY facing -Z (toward a camera looking +Z).
/// All centred on the origin. False for an unknown name.
bool MakePrimitiveMesh(const std::string& name, MeshData& out);
/// The same primitive with `segments` around its axis (at least 3; the default mesh has 24) and
/// two thirds as many rings pole to pole: the coarse copies a renderer draws far away.
bool MakePrimitiveMesh(const std::string& name, int segments, MeshData& out);

/// Reads OBJ text (v, vt, vn, f with polygons fanned into triangles; groups and materials are
/// ignored). OBJ is right-handed, so Z is mirrored into our coordinates. Errors name the line.
bool ParseObj(const std::string& text, MeshData& out, std::string& error);

}  // namespace vesper

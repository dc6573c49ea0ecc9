// A static triangle-mesh collider for level geometry. The triangles come from a mesh file
// (`mesh`, a Wavefront OBJ under content/) or, when no file is named, from the inline
// `vertices` and `indices` fields. Meshes never move a body: under a rigid body the mesh only
// follows its transform.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/physics/Collider.h"

namespace vesper {

/// Triangles read from a mesh file: positions and three indices per triangle.
struct CollisionMesh {
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  /// Reads the `v` and `f` lines of an OBJ text (polygons are fanned into triangles; negative
  /// indices count from the end). False with `error` naming the line on bad input.
  static bool ParseObj(const std::string& text, CollisionMesh& out, std::string& error);
};

class MeshCollider : public Collider {
  VESPER_COMPONENT(MeshCollider, Collider)

 public:
  Asset<CollisionMesh> mesh;
  std::vector<Vec3> vertices;
  std::vector<int> indices;

  /// The triangles in use: the mesh file's when one is named, the inline ones otherwise.
  /// Triangles with an index out of range are dropped (and reported once).
  ColliderShape shape() const override;
  /// Valid triangles only, in the same order as shape().indices.
  const std::vector<int>& validIndices() const;

 private:
  mutable std::vector<int> valid_;
  mutable size_t checkedVertices_ = size_t(-1);
  mutable size_t checkedIndices_ = size_t(-1);
  mutable const void* checkedSource_ = nullptr;
};

}  // namespace vesper

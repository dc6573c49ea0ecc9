// The static geometry a navigation mesh is baked from: walkable triangles tagged with their
// navigation area, and obstacles whose footprint is carved out of whatever lies under them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"

namespace vesper {

struct NavGeometry {
  std::vector<Vec3> vertices;
  std::vector<int> indices;            ///< three per triangle, (v1-v0)x(v2-v0) facing outwards
  std::vector<uint8_t> triangleArea;   ///< per triangle: navigation area 0..31
  std::vector<uint8_t> triangleSolid;  ///< per triangle: 1 for obstacle surfaces (never walkable)

  struct Obstacle {
    std::vector<Vec2> footprint;  ///< convex hull on the ground plane (x, z), counter-clockwise
    float minY = 0, maxY = 0;
  };
  std::vector<Obstacle> obstacles;
  /// Footprints of the walkable pieces, for drawing only (not part of the hash).
  std::vector<Obstacle> surfaceOutlines;

  /// Walkable surfaces (floors, stairs, ramps; walls drop out by slope).
  void AddSurface(const std::vector<Vec3>& verts, const std::vector<int>& tris, int area);
  /// Solid geometry nothing may stand on or under: its triangles still block, and its
  /// footprint is removed from the floor below it.
  void AddObstacle(const std::vector<Vec3>& verts, const std::vector<int>& tris);
  /// The twelve triangles of a box `size` wide centred on `center`, turned by `rotation`.
  static void BoxTriangles(const Vec3& center, const Vec3& size, const Quat& rotation, std::vector<Vec3>& verts,
                           std::vector<int>& tris);

  bool empty() const { return indices.empty(); }
  size_t triangleCount() const { return indices.size() / 3; }
  /// Stable across runs and machines: names the bake cache file.
  uint64_t Hash(const NavMeshBuildSettings& settings) const;
};

}  // namespace vesper

// Navigation queries shared by the game and the agents: the nearest walkable point within a
// radius and paths between two points, restricted to a set of navigation areas. Areas are
// numbered 0..31 and a mask holds bit i for area i.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/Math.h"

namespace vesper {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

/// Result of a nearest-point query. On a miss `hit` is false and position and distance are
/// infinite, so a careless caller cannot mistake them for a real point.
struct NavHit {
  Vec3 position{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                std::numeric_limits<float>::infinity()};
  Vec3 normal{0, 1, 0};
  float distance = std::numeric_limits<float>::infinity();
  uint32_t mask = 0;  ///< the area bit of the polygon found
  bool hit = false;
};

struct NavMeshPath {
  std::vector<Vec3> corners;  ///< from the start point to the (possibly partial) end point
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  void ClearCorners() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
  float Length() const;
};

/// Bake settings, sized for a human-height walker by default. Lengths in metres, slope in
/// degrees.
struct NavMeshBuildSettings {
  float agentRadius = 0.4f;
  float agentHeight = 1.8f;
  float agentClimb = 0.4f;
  float agentSlope = 45.0f;
  float cellSize = 0.15f;
  float cellHeight = 0.1f;
  bool operator==(const NavMeshBuildSettings&) const = default;
};

/// Queries against the navigation mesh of the current world (World::Current()), baked on
/// first use after the scene changed.
class NavMesh {
 public:
  static constexpr uint32_t AllAreas = ~0u;

  /// The mesh point nearest to `sourcePosition` no farther than `maxDistance`, in the areas of
  /// `areaMask`. Returns hit.hit.
  static bool SamplePosition(const Vec3& sourcePosition, float maxDistance, uint32_t areaMask, NavHit& hit);
  /// A path over the mesh from `from` to `to` (each mapped to the mesh nearby). A target that
  /// cannot be reached gives a partial path to the closest reachable point. False (and an
  /// invalid, empty path) when either end is off the mesh.
  static bool CalculatePath(const Vec3& from, const Vec3& to, uint32_t areaMask, NavMeshPath& path);
};

}  // namespace vesper

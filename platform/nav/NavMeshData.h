// A loaded navigation mesh (Detour data) and the queries over it, plus the path follower an
// agent keeps its corridor in. Both hide Detour behind their own types.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"

namespace vesper {

/// Detour filters polygons by 16 flag bits while our masks have 32 areas: the areas a mesh
/// uses get a flag bit each in ascending order (past sixteen distinct areas the rest share
/// the last bit).
struct NavAreaFlags {
  std::array<int8_t, 32> bitOfArea{};  ///< -1: area not on the mesh
  static NavAreaFlags FromAreas(const std::vector<int>& areas);
  uint16_t FlagsFor(int area) const;
  uint16_t IncludeFor(uint32_t areaMask) const;
};

class NavMeshData {
 public:
  struct Impl;
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  /// Loads baked bytes (BakeNavMesh or the cache). Empty bytes give an empty mesh; bytes Detour
  /// rejects give nullptr and `error`.
  static std::unique_ptr<NavMeshData> FromBytes(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

  bool empty() const;
  int polygonCount() const;
  struct Polygon {
    std::vector<Vec3> vertices;  ///< convex, in mesh order
    int area = 0;
  };
  std::vector<Polygon> Polygons() const;

  bool SamplePosition(const Vec3& p, float maxDistance, uint32_t areaMask, NavHit& hit) const;
  /// Ends are looked for within `extents` (half sizes of a box) of `from` and `to`.
  bool CalculatePath(const Vec3& from, const Vec3& to, uint32_t areaMask, const Vec3& extents, NavMeshPath& path) const;

  Impl& impl() const { return *impl_; }

 private:
  NavMeshData();
  std::unique_ptr<Impl> impl_;
};

/// One agent's corridor over a mesh: the polygons from where it stands to its target. Every
/// call names the mesh, which must be the one the follower was placed on.
class NavPathFollower {
 public:
  NavPathFollower();
  ~NavPathFollower();

  /// Puts the follower at the mesh point nearest `p` within `extents`; false if none.
  bool Place(const NavMeshData& mesh, const Vec3& p, const Vec3& extents, uint32_t areaMask);
  bool placed() const { return placed_; }
  void Unplace() {
    placed_ = false;
    ++changes_;
  }
  /// Counts the calls that may have changed the position or the path: equal counts, same state.
  uint32_t changes() const { return changes_; }
  Vec3 position() const;
  Vec3 target() const;

  /// Plans from the current position to the mesh point nearest `target`. False when the target
  /// has no mesh point within `extents` (the old path stays).
  bool SetTarget(const NavMeshData& mesh, const Vec3& target, const Vec3& extents, uint32_t areaMask,
                 NavMeshPathStatus& status);
  /// Drops the path: the corridor is just the polygon under the follower.
  void ClearPath();
  /// Moves toward `p` over the mesh surface (sliding along edges); returns the new position.
  Vec3 MoveTo(const NavMeshData& mesh, const Vec3& p, uint32_t areaMask);
  /// Up to `maxCorners` corners of the straight path ahead; `reachesEnd` is true when the last
  /// one is the path's end.
  void Corners(const NavMeshData& mesh, uint32_t areaMask, int maxCorners, std::vector<Vec3>& out, bool& reachesEnd);
  /// Shortcuts toward a corner that has come into view.
  void Optimize(const NavMeshData& mesh, const Vec3& next, float range, uint32_t areaMask);
  /// False when polygons ahead no longer pass the mask.
  bool IsValid(const NavMeshData& mesh, uint32_t areaMask);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool placed_ = false;
  uint32_t changes_ = 0;
};

}  // namespace vesper

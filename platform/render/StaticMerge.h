// The meshes of renderers that never move (objects marked static), baked into world space and
// joined: one mesh per material and area for the lit pass, one per area for shadow depth, which
// needs no material. Each draw costs the CPU and the driver about the same whatever it holds, and
// the house's dressing is hundreds of small models, so joining them is what keeps the draw count
// down. Each joined mesh keeps its pieces (one per renderer, neighbours next to each other) so a
// frame can draw runs of the pieces in view and leave the rest: frustum culling still works at
// the piece's grain, and areas still hide their groups. Plain CPU work; the window uploads the
// meshes and picks the runs.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshData.h"

namespace vesper {

class Material;

/// The world-space box round a mesh's bounds `lo`..`hi` placed by `m` (scaled, turned).
void WorldBounds(const Mat4& m, const Vec3& lo, const Vec3& hi, Vec3& worldLo, Vec3& worldHi);

class StaticMerge {
 public:
  /// A renderer offered for merging, as it stands now.
  struct Source {
    /// The renderer's component id, packed, to know it again in later frames: a new scene's
    /// renderers have new ids even where they reuse the memory of the last scene's, so a joined
    /// mesh is drawn only for renderers of this frame (and with their material, which is alive).
    uint64_t key = 0;
    const MeshData* mesh = nullptr;
    const Material* material = nullptr;  ///< nullptr: the default material
    Mat4 localToWorld;
    int area = -1;  ///< the area holding it (RenderScene::MeshItem::area), or -1
    bool castsShadows = true;
  };
  /// One source's triangles inside a group's mesh.
  struct Piece {
    int source = 0;  ///< index into the sources the merge was built from
    uint32_t firstIndex = 0, indexCount = 0;
    Vec3 center;  ///< world bounding sphere, as the renderer works it out for a single mesh
    float radius = 0;
    Vec3 lo, hi;  ///< world box, tighter than the sphere for long thin things (skirting, rails)
  };
  struct Group {
    bool shadow = false;                 ///< depth only: every caster of the area, any material
    const Material* material = nullptr;  ///< the lit group's; nullptr for shadow groups
    int area = -1;
    MeshData mesh;  ///< world space
    std::vector<Piece> pieces;
  };
  /// What becomes of a piece in one frame's draw.
  enum class Show : uint8_t {
    Absent,  ///< not there as baked (hidden, moved, changed): never drawn from the group
    Culled,  ///< out of view: drawn only to join two runs across a short gap
    Shown,
  };
  struct Run {
    int firstPiece = 0, lastPiece = 0;  ///< inclusive
    uint32_t firstIndex = 0, indexCount = 0;
  };

  /// Replaces the groups with those of `sources`. Sources without triangles, or with a skinned
  /// mesh (it bends), are left out.
  void Build(const std::vector<Source>& sources);
  void Clear();
  const std::vector<Group>& groups() const { return groups_; }
  size_t sourceCount() const { return sources_.size(); }
  const Source& source(int i) const { return sources_[size_t(i)]; }
  /// The source built from `key`, or -1.
  int Find(uint64_t key) const;
  /// Whether `now` is still what source `i` was baked from: the same mesh, material, area and
  /// shadow flag, and exactly the same world matrix. A static object that moved fails this and
  /// must be drawn on its own.
  bool Matches(int i, const Source& now) const;
  /// Whether only the world matrix differs (the object moved).
  bool Moved(int i, const Source& now) const;

  /// The runs to draw of `group`, given each of its pieces' state this frame (`state` has one
  /// entry per piece). Shown pieces are always drawn, Absent ones never; Culled ones only to
  /// join two runs they stand between when they hold at most `gapIndices` indices. `join` is
  /// asked before a Shown piece goes into a run (`first`: it starts one); false starts a new run
  /// at it (it is never false for a first piece). Runs come in piece order.
  static void Runs(const Group& group, const std::vector<Show>& state, uint32_t gapIndices,
                   const std::function<bool(int piece, bool first)>& join, std::vector<Run>& out);

 private:
  std::vector<Source> sources_;
  std::vector<Group> groups_;
  std::unordered_map<uint64_t, int> byKey_;
};

}  // namespace vesper

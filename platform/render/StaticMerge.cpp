#include "platform/render/StaticMerge.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace vesper {

namespace {

Vec3 Column(const Mat4& m, int c) { return {m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]}; }

// Spreads the low 16 bits of v over the even bits, for a Morton code.
uint32_t Spread(uint32_t v) {
  v &= 0xffff;
  v = (v | (v << 8)) & 0x00ff00ff;
  v = (v | (v << 4)) & 0x0f0f0f0f;
  v = (v | (v << 2)) & 0x33333333;
  v = (v | (v << 1)) & 0x55555555;
  return v;
}

struct Placed {
  int source;
  Vec3 center;
  float radius;
  Vec3 lo, hi;
  uint32_t morton;
};

// Appends `s`'s mesh to `out` in world space: positions by the matrix, normals by its inverse
// transpose. The triangles keep their order, so they wind as the instanced draw would.
void Bake(const StaticMerge::Source& s, bool withSurface, MeshData& out, StaticMerge::Piece& piece) {
  const MeshData& m = *s.mesh;
  const Mat4& w = s.localToWorld;
  const Mat4 inv = w.Inverse();
  const uint32_t base = uint32_t(out.positions.size());
  for (size_t i = 0; i < m.positions.size(); ++i) {
    out.positions.push_back(w.TransformPoint(m.positions[i]));
    if (!withSurface) continue;
    Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3::Up();
    // Row r of the inverse's transpose is column r of the inverse.
    Vec3 t{inv.m[0] * n.x + inv.m[1] * n.y + inv.m[2] * n.z, inv.m[4] * n.x + inv.m[5] * n.y + inv.m[6] * n.z,
           inv.m[8] * n.x + inv.m[9] * n.y + inv.m[10] * n.z};
    float len = t.Length();
    out.normals.push_back(len > 0 ? t * (1 / len) : Vec3::Up());
    out.uvs.push_back(i < m.uvs.size() ? m.uvs[i] : Vec2{});
  }
  piece.firstIndex = uint32_t(out.indices.size());
  // A triangle with a stray index is left out rather than read past the vertices.
  const size_t n = m.positions.size();
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    if (a < n && b < n && c < n) out.indices.insert(out.indices.end(), {base + a, base + b, base + c});
  }
  piece.indexCount = uint32_t(out.indices.size()) - piece.firstIndex;
}

}  // namespace

void WorldBounds(const Mat4& m, const Vec3& lo, const Vec3& hi, Vec3& worldLo, Vec3& worldHi) {
  const Vec3 c = m.TransformPoint((lo + hi) * 0.5f), e = (hi - lo) * 0.5f;
  // Each world axis reaches as far as the box's half-sizes along it, summed without signs.
  float r[3];
  for (int i = 0; i < 3; ++i)
    r[i] = std::fabs(m.m[i]) * e.x + std::fabs(m.m[4 + i]) * e.y + std::fabs(m.m[8 + i]) * e.z;
  worldLo = {c.x - r[0], c.y - r[1], c.z - r[2]};
  worldHi = {c.x + r[0], c.y + r[1], c.z + r[2]};
}

void StaticMerge::Clear() {
  sources_.clear();
  groups_.clear();
  byKey_.clear();
}

void StaticMerge::Build(const std::vector<Source>& sources) {
  Clear();
  std::vector<Placed> placed;
  Vec3 lo{1e30f, 1e30f, 1e30f};
  for (const Source& s : sources) {
    if (!s.mesh || s.mesh->skinned() || s.mesh->positions.empty() || s.mesh->indices.size() < 3) continue;
    if (byKey_.count(s.key)) continue;  // one renderer, one piece
    const int index = int(sources_.size());
    byKey_.emplace(s.key, index);
    sources_.push_back(s);
    const Mat4& w = s.localToWorld;
    const Vec3 bmin = s.mesh->boundsMin, bmax = s.mesh->boundsMax;
    float scale = std::max({Column(w, 0).Length(), Column(w, 1).Length(), Column(w, 2).Length()});
    Placed p{index, w.TransformPoint((bmin + bmax) * 0.5f), (bmax - bmin).Length() * 0.5f * scale, {}, {}, 0};
    WorldBounds(w, bmin, bmax, p.lo, p.hi);
    lo = {std::min(lo.x, p.center.x), std::min(lo.y, p.center.y), std::min(lo.z, p.center.z)};
    placed.push_back(p);
  }
  // Neighbours next to each other: pieces in view then tend to form few runs. Half-metre steps
  // on the ground plane, which is where the house and the yard spread.
  for (Placed& p : placed)
    p.morton = Spread(uint32_t((p.center.x - lo.x) * 2)) | (Spread(uint32_t((p.center.z - lo.z) * 2)) << 1);
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    if (a.morton != b.morton) return a.morton < b.morton;
    return a.center.y < b.center.y;
  });
  // Groups in the order their first piece comes, keyed by what must stay apart.
  std::map<std::pair<const Material*, int>, int> lit;
  std::map<int, int> shadow;
  auto add = [&](int g, const Placed& p, bool withSurface) {
    Group& group = groups_[size_t(g)];
    Piece piece;
    piece.source = p.source;
    piece.center = p.center;
    piece.radius = p.radius;
    piece.lo = p.lo;
    piece.hi = p.hi;
    Bake(sources_[size_t(p.source)], withSurface, group.mesh, piece);
    if (piece.indexCount > 0) group.pieces.push_back(piece);
  };
  for (const Placed& p : placed) {
    const Source& s = sources_[size_t(p.source)];
    auto [it, fresh] = lit.emplace(std::make_pair(s.material, s.area), int(groups_.size()));
    if (fresh) {
      groups_.emplace_back();
      groups_.back().material = s.material;
      groups_.back().area = s.area;
    }
    add(it->second, p, true);
    if (!s.castsShadows) continue;
    auto [sit, sfresh] = shadow.emplace(s.area, int(groups_.size()));
    if (sfresh) {
      groups_.emplace_back();
      groups_.back().shadow = true;
      groups_.back().area = s.area;
    }
    add(sit->second, p, false);
  }
  for (Group& g : groups_) {
    g.mesh.name = g.shadow ? "static shadow casters" : "static dressing";
    g.mesh.ComputeBounds();
  }
}

int StaticMerge::Find(uint64_t key) const {
  auto it = byKey_.find(key);
  return it == byKey_.end() ? -1 : it->second;
}

bool StaticMerge::Moved(int i, const Source& now) const {
  return std::memcmp(sources_[size_t(i)].localToWorld.m, now.localToWorld.m, sizeof now.localToWorld.m) != 0;
}

bool StaticMerge::Matches(int i, const Source& now) const {
  const Source& s = sources_[size_t(i)];
  return s.key == now.key && s.mesh == now.mesh && s.material == now.material && s.area == now.area &&
         s.castsShadows == now.castsShadows && !Moved(i, now);
}

void StaticMerge::Runs(const Group& group, const std::vector<Show>& state, uint32_t gapIndices,
                       const std::function<bool(int, bool)>& join, std::vector<Run>& out) {
  out.clear();
  bool open = false;
  uint32_t gap = 0;  // indices of the culled pieces since the open run's last piece
  for (int i = 0; i < int(group.pieces.size()); ++i) {
    const Piece& p = group.pieces[size_t(i)];
    const Show s = size_t(i) < state.size() ? state[size_t(i)] : Show::Absent;
    if (s == Show::Absent) {
      open = false;
    } else if (s == Show::Culled) {
      gap += p.indexCount;
      if (gap > gapIndices) open = false;
    } else if (open && join(i, false)) {
      Run& r = out.back();
      r.lastPiece = i;
      r.indexCount = p.firstIndex + p.indexCount - r.firstIndex;
      gap = 0;
    } else {
      join(i, true);
      out.push_back({i, i, p.firstIndex, p.indexCount});
      open = true;
      gap = 0;
    }
  }
}

}  // namespace vesper

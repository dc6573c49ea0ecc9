// Collecting bake input and hashing it.
#include "platform/nav/NavGeometry.h"

#include <algorithm>
#include <cstring>

namespace vesper {
namespace {

// Bump when the bake changes in a way that makes old cache files wrong.
constexpr uint32_t kBakeFormat = 3;

// Keeps the per-triangle lists in step: three indices, one area and one solid flag are pushed
// together, so triangle t owns indices 3t to 3t+2. A dropped triangle leaves its vertices behind
// unused, and one or two trailing indices are ignored.
void AppendTriangles(NavGeometry& g, const std::vector<Vec3>& verts, const std::vector<int>& tris, int area,
                     bool solid) {
  // Must be read before the insert. With 8 vertices already stored, local index 2 becomes 10.
  const int base = int(g.vertices.size());
  g.vertices.insert(g.vertices.end(), verts.begin(), verts.end());
  const int n = int(verts.size());
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    if (tris[i] < 0 || tris[i] >= n || tris[i + 1] < 0 || tris[i + 1] >= n || tris[i + 2] < 0 || tris[i + 2] >= n)
      continue;  // a bad index would read outside the vertex list in the rasteriser
    g.indices.push_back(base + tris[i]);
    g.indices.push_back(base + tris[i + 1]);
    g.indices.push_back(base + tris[i + 2]);
    // Keeps the area within the 32 bits of an area mask, so 40 is stored as 31.
    g.triangleArea.push_back(uint8_t(std::clamp(area, 0, 31)));
    g.triangleSolid.push_back(solid ? 1 : 0);
  }
}

// Positive when o, a, b turn left: (0,0), (1,0), (0,1) gives 1. Zero means the three points lie on
// one line.
float Cross2(const Vec2& o, const Vec2& a, const Vec2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Monotone chain; counter-clockwise seen from above with x right and z up the page.
std::vector<Vec2> ConvexHull(std::vector<Vec2> p) {
  std::sort(p.begin(), p.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // unique only drops neighbours, so it relies on the sort. An upright box sends its 8 corners to
  // 4 distinct ground points.
  p.erase(std::unique(p.begin(), p.end()), p.end());
  if (p.size() < 3) return p;
  std::vector<Vec2> h(2 * p.size());
  size_t k = 0;
  // Lower chain, left to right. Popping on zero as well as on right turns leaves out points in the
  // middle of a straight edge.
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross2(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // Upper chain, back from the point before the rightmost. The limit t stops it from popping the
  // finished lower chain.
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross2(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  // The upper chain ends on the starting point again, so that repeat is cut. Points (0,0), (1,0),
  // (2,0) leave just the two ends, which callers reject as a footprint.
  h.resize(k - 1);
  return h;
}

struct Hasher {
  uint64_t h = 1469598103934665603ull;  // FNV-1a 64
  void Bytes(const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  void F(float f) {
    if (f == 0) f = 0;  // -0 and +0 bake the same
    Bytes(&f, sizeof f);
  }
  void U(uint64_t v) { Bytes(&v, sizeof v); }
};

NavGeometry::Obstacle Footprint(const std::vector<Vec3>& verts) {
  NavGeometry::Obstacle o;
  std::vector<Vec2> ground;
  // Starting from a real vertex keeps 0 out of the range when all the geometry lies above or below
  // it.
  o.minY = o.maxY = verts.empty() ? 0 : verts[0].y;
  for (const Vec3& v : verts) {
    ground.push_back({v.x, v.z});
    o.minY = std::min(o.minY, v.y);
    o.maxY = std::max(o.maxY, v.y);
  }
  o.footprint = ConvexHull(std::move(ground));
  return o;
}

}  // namespace

void NavGeometry::AddSurface(const std::vector<Vec3>& verts, const std::vector<int>& tris, int area) {
  if (verts.empty()) return;
  AppendTriangles(*this, verts, tris, area, false);
  Obstacle o = Footprint(verts);
  // A vertical wall can project to a line, which has no area to outline; its triangles are still
  // kept.
  if (o.footprint.size() >= 3) surfaceOutlines.push_back(std::move(o));
}

void NavGeometry::AddObstacle(const std::vector<Vec3>& verts, const std::vector<int>& tris) {
  if (verts.empty()) return;
  AppendTriangles(*this, verts, tris, 0, true);
  Obstacle o = Footprint(verts);
  if (o.footprint.size() >= 3) obstacles.push_back(std::move(o));
}

void NavGeometry::BoxTriangles(const Vec3& center, const Vec3& size, const Quat& rotation, std::vector<Vec3>& verts,
                               std::vector<int>& tris) {
  // The caller's lists may already hold other boxes, so the new indices start after their
  // vertices.
  const int base = int(verts.size());
  const Vec3 h = size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    verts.push_back(center + rotation * local);
  }
  // Corner i has bit 0 = +x, bit 1 = +y, bit 2 = +z. Each face is wound so that
  // (v1-v0)x(v2-v0) points out of the box.
  static const int kFaces[6][4] = {
      {2, 6, 7, 3},  // +y
      {0, 1, 5, 4},  // -y
      {1, 3, 7, 5},  // +x
      {0, 4, 6, 2},  // -x
      {4, 5, 7, 6},  // +z
      {0, 2, 3, 1},  // -z
  };
  for (const auto& f : kFaces) {
    // Splits each quad along its first diagonal with the winding kept: the +y face gives 2, 6, 7
    // and 2, 7, 3.
    for (int t : {f[0], f[1], f[2], f[0], f[2], f[3]}) tris.push_back(base + t);
  }
}

uint64_t NavGeometry::Hash(const NavMeshBuildSettings& s) const {
  Hasher h;
  h.U(kBakeFormat);
  for (float f : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight}) h.F(f);
  // Hashing the count first marks where the vertices end and the next list begins.
  h.U(vertices.size());
  for (const Vec3& v : vertices) {
    h.F(v.x);
    h.F(v.y);
    h.F(v.z);
  }
  h.U(indices.size());
  h.Bytes(indices.data(), indices.size() * sizeof(int));
  // Area and solid flags need no counts of their own, as the index count already fixes their
  // length.
  h.Bytes(triangleArea.data(), triangleArea.size());
  h.Bytes(triangleSolid.data(), triangleSolid.size());
  h.U(obstacles.size());
  for (const Obstacle& o : obstacles) {
    h.F(o.minY);
    h.F(o.maxY);
    for (const Vec2& p : o.footprint) {
      h.F(p.x);
      h.F(p.y);
    }
  }
  return h.h;
}

}  // namespace vesper

// Detour behind NavMeshData and NavPathFollower.
#include "platform/nav/NavMeshData.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"

namespace vesper {
namespace {

constexpr int kMaxPathPolys = 256;
constexpr int kMaxQueryNodes = 2048;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
Vec3 V(const float* f) { return {f[0], f[1], f[2]}; }

// The byte size dtCreateNavMeshData gives a tile with these counts; anything else is not ours.
// In 64 bits, so no count in the header can wrap it round to the file's size.
uint64_t ExpectedTileSize(const dtMeshHeader& h) {
  auto part = [](uint64_t elementSize, int count) { return (elementSize * uint64_t(count) + 3) & ~uint64_t(3); };
  return part(sizeof(dtMeshHeader), 1) + part(sizeof(float) * 3, h.vertCount) + part(sizeof(dtPoly), h.polyCount) +
         part(sizeof(dtLink), h.maxLinkCount) + part(sizeof(dtPolyDetail), h.detailMeshCount) +
         part(sizeof(float) * 3, h.detailVertCount) + part(4, h.detailTriCount) +
         part(sizeof(dtBVNode), h.bvNodeCount) + part(sizeof(dtOffMeshConnection), h.offMeshConCount);
}

// A million metres from the origin is far past any level, and near enough that Detour's squared
// distances stay finite (an infinite one is never "nearer", and a search that finds nothing
// nearer reads through a null pointer).
constexpr float kMaxCoordinate = 1e6f;

bool InRange(const float* f, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!(std::fabs(f[i]) <= kMaxCoordinate)) return false;
  return true;
}

// Detour trusts every index inside a tile: a polygon's vertex or neighbour, a detail mesh's
// slices, a detail triangle's corners, a tree node's polygon, an off-mesh link's polygon. A
// file that passes its checksum can still carry any of them out of range (a damaged cache a
// checksum was recomputed for, a file written by something else), and reading through one
// reads outside the tile. So each is checked against the counts, and the layout against what
// dtCreateNavMeshData writes: ground polygons first, one detail mesh each, then the off-mesh
// polygons in the order of their connections; every ground polygon has detail triangles with
// a boundary edge, and every coordinate is finite and within kMaxCoordinate. Returns what is wrong, or nullptr.
const char* CheckTile(const std::vector<uint8_t>& bytes, const dtMeshHeader& h) {
  if (h.vertCount < 0 || h.polyCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount < 0 || h.detailVertCount < 0 ||
      h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0 || ExpectedTileSize(h) != bytes.size())
    return "tile size does not match its header";
  // Detour terminates the link free list at maxLinkCount - 1 unconditionally.
  if (h.maxLinkCount < 1) return "tile has no room for links";
  if (h.offMeshConCount > h.polyCount || h.offMeshBase != h.polyCount - h.offMeshConCount ||
      h.detailMeshCount != h.offMeshBase)
    return "tile counts do not agree with each other";
  if (!InRange(h.bmin, 3) || !InRange(h.bmax, 3) || !(h.bmax[0] > h.bmin[0]) || !(h.bmax[1] >= h.bmin[1]) ||
      !(h.bmax[2] > h.bmin[2]) || !InRange(&h.walkableHeight, 1) || !InRange(&h.walkableRadius, 1) ||
      !InRange(&h.walkableClimb, 1) || !InRange(&h.bvQuantFactor, 1) || (h.bvNodeCount > 0 && !(h.bvQuantFactor > 0)))
    return "tile bounds out of range";

  // The sections, laid out as Detour lays them out (each 4-byte aligned, as sized above).
  const uint8_t* p = bytes.data();
  auto take = [&p](uint64_t size) {
    const uint8_t* at = p;
    p += (size + 3) & ~uint64_t(3);
    return at;
  };
  take(sizeof(dtMeshHeader));
  // Copied out rather than cast in place: the vector's bytes promise no alignment.
  auto copy = [](const uint8_t* at, auto& out, size_t n) {
    out.resize(n);
    if (n) std::memcpy(out.data(), at, n * sizeof(out[0]));
  };
  std::vector<float> verts, detailVerts;
  std::vector<dtPoly> polys;
  std::vector<dtPolyDetail> details;
  std::vector<uint8_t> tris;
  std::vector<dtBVNode> nodes;
  std::vector<dtOffMeshConnection> cons;
  copy(take(sizeof(float) * 3 * uint64_t(h.vertCount)), verts, size_t(h.vertCount) * 3);
  copy(take(sizeof(dtPoly) * uint64_t(h.polyCount)), polys, size_t(h.polyCount));
  take(sizeof(dtLink) * uint64_t(h.maxLinkCount));  // rebuilt by Detour when the tile is added
  copy(take(sizeof(dtPolyDetail) * uint64_t(h.detailMeshCount)), details, size_t(h.detailMeshCount));
  copy(take(sizeof(float) * 3 * uint64_t(h.detailVertCount)), detailVerts, size_t(h.detailVertCount) * 3);
  copy(take(4 * uint64_t(h.detailTriCount)), tris, size_t(h.detailTriCount) * 4);
  copy(take(sizeof(dtBVNode) * uint64_t(h.bvNodeCount)), nodes, size_t(h.bvNodeCount));
  copy(take(sizeof(dtOffMeshConnection) * uint64_t(h.offMeshConCount)), cons, size_t(h.offMeshConCount));

  if (!InRange(verts.data(), verts.size()) || !InRange(detailVerts.data(), detailVerts.size()))
    return "tile vertices out of range";
  for (int i = 0; i < h.polyCount; ++i) {
    const dtPoly& poly = polys[size_t(i)];
    const bool ground = i < h.offMeshBase;
    if (poly.getType() != (ground ? DT_POLYTYPE_GROUND : DT_POLYTYPE_OFFMESH_CONNECTION))
      return "polygon of the wrong kind for its place";
    if (ground ? poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON : poly.vertCount != 2)
      return "polygon vertex count out of range";
    for (int j = 0; j < poly.vertCount; ++j) {
      if (poly.verts[j] >= h.vertCount) return "polygon vertex index out of range";
      const unsigned nei = poly.neis[j];
      if (nei != 0 && !(nei & DT_EXT_LINK) && int(nei) > h.polyCount) return "polygon neighbour out of range";
    }
    if (!ground) continue;
    const dtPolyDetail& d = details[size_t(i)];
    if (uint64_t(d.vertBase) + d.vertCount > uint64_t(h.detailVertCount) ||
        uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount))
      return "detail mesh reaches past the detail data";
    bool boundary = false;
    for (unsigned t = 0; t < d.triCount; ++t) {
      const uint8_t* tri = &tris[(size_t(d.triBase) + t) * 4];
      for (int k = 0; k < 3; ++k) {
        if (tri[k] >= poly.vertCount + d.vertCount) return "detail triangle corner out of range";
        boundary |= (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY) != 0;
      }
    }
    // The nearest point outside a polygon is looked for on the boundary edges of its detail
    // triangles; a polygon's triangles always reach its edges, and Detour has no answer if not.
    if (!boundary) return "polygon whose detail triangles do not reach its edges";
  }
  for (int i = 0; i < h.bvNodeCount; ++i) {
    const int index = nodes[size_t(i)].i;
    if (index >= 0 ? index >= h.polyCount : int64_t(i) - int64_t(index) > h.bvNodeCount)
      return "tree node out of range";
  }
  for (int i = 0; i < h.offMeshConCount; ++i) {
    const dtOffMeshConnection& c = cons[size_t(i)];
    if (c.poly != h.offMeshBase + i) return "off-mesh connection on the wrong polygon";
    if (!InRange(c.pos, 6) || !InRange(&c.rad, 1)) return "off-mesh connection out of range";
  }
  return nullptr;
}

}  // namespace

NavAreaFlags NavAreaFlags::FromAreas(const std::vector<int>& areas) {
  NavAreaFlags f;
  f.bitOfArea.fill(-1);
  std::vector<int> sorted;
  for (int a : areas)
    if (a >= 0 && a < 32) sorted.push_back(a);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  if (sorted.size() > 16)
    Log::Warning("navigation: %zu distinct areas on one mesh; areas past the sixteenth share one mask bit",
                 sorted.size());
  for (size_t i = 0; i < sorted.size(); ++i) f.bitOfArea[size_t(sorted[i])] = int8_t(std::min<size_t>(i, 15));
  return f;
}

uint16_t NavAreaFlags::FlagsFor(int area) const {
  if (area < 0 || area >= 32 || bitOfArea[size_t(area)] < 0) return 0;
  return uint16_t(1u << bitOfArea[size_t(area)]);
}

uint16_t NavAreaFlags::IncludeFor(uint32_t mask) const {
  uint16_t include = 0;
  for (int a = 0; a < 32; ++a)
    if (mask & (1u << a)) include |= FlagsFor(a);
  return include;
}

float NavMeshPath::Length() const {
  float len = 0;
  for (size_t i = 1; i < corners.size(); ++i) len += Distance(corners[i - 1], corners[i]);
  return len;
}

struct NavMeshData::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  NavAreaFlags flags;
  ~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
  // Queries nearly always repeat the last mask, and building a filter (64 area costs and a pass
  // over 32 area bits) was a tenth of a nearest-point query; so the last one is kept. Callers
  // hold the reference only for the query at hand.
  const dtQueryFilter& Filter(uint32_t mask) const {
    if (!filterReady || mask != filterMask) {
      filter.setIncludeFlags(flags.IncludeFor(mask));
      filter.setExcludeFlags(0);
      filterMask = mask;
      filterReady = true;
    }
    return filter;
  }
  mutable dtQueryFilter filter;
  mutable uint32_t filterMask = 0;
  mutable bool filterReady = false;
  const dtMeshTile* Tile() const { return mesh ? static_cast<const dtNavMesh*>(mesh)->getTile(0) : nullptr; }
};

NavMeshData::NavMeshData() : impl_(std::make_unique<Impl>()) {}
NavMeshData::~NavMeshData() = default;

std::unique_ptr<NavMeshData> NavMeshData::FromBytes(const std::vector<uint8_t>& bytes, std::string* error) {
  std::unique_ptr<NavMeshData> out(new NavMeshData());
  if (bytes.empty()) return out;
  auto fail = [&](const char* what) {
    if (error) *error = std::string("navigation data: ") + what;
    return std::unique_ptr<NavMeshData>();
  };
  if (bytes.size() < sizeof(dtMeshHeader)) return fail("too short for a tile header");
  dtMeshHeader header;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION) return fail("not a Detour tile");
  if (const char* wrong = CheckTile(bytes, header)) return fail(wrong);

  auto* data = static_cast<unsigned char*>(dtAlloc(int(bytes.size()), DT_ALLOC_PERM));
  if (!data) return fail("out of memory");
  std::memcpy(data, bytes.data(), bytes.size());
  Impl& im = *out->impl_;
  im.mesh = dtAllocNavMesh();
  if (!im.mesh || dtStatusFailed(im.mesh->init(data, int(bytes.size()), DT_TILE_FREE_DATA))) {
    if (im.mesh) {
      dtFreeNavMesh(im.mesh);
      im.mesh = nullptr;
    }
    dtFree(data);  // init failed before taking ownership
    return fail("Detour refused the tile");
  }
  im.query = dtAllocNavMeshQuery();
  if (!im.query || dtStatusFailed(im.query->init(im.mesh, kMaxQueryNodes))) return fail("query init failed");
  std::vector<int> areas;
  const dtMeshTile* tile = im.Tile();
  for (int i = 0; tile && i < tile->header->polyCount; ++i) areas.push_back(tile->polys[i].getArea());
  im.flags = NavAreaFlags::FromAreas(areas);
  return out;
}

bool NavMeshData::empty() const { return polygonCount() == 0; }

int NavMeshData::polygonCount() const {
  const dtMeshTile* t = impl_->Tile();
  return t && t->header ? t->header->polyCount : 0;
}

std::vector<NavMeshData::Polygon> NavMeshData::Polygons() const {
  std::vector<Polygon> out;
  const dtMeshTile* t = impl_->Tile();
  if (!t || !t->header) return out;
  for (int i = 0; i < t->header->polyCount; ++i) {
    const dtPoly& p = t->polys[i];
    if (p.getType() != DT_POLYTYPE_GROUND) continue;
    Polygon poly;
    poly.area = p.getArea();
    for (int j = 0; j < p.vertCount; ++j) poly.vertices.push_back(V(&t->verts[p.verts[j] * 3]));
    out.push_back(std::move(poly));
  }
  return out;
}

bool NavMeshData::SamplePosition(const Vec3& p, float maxDistance, uint32_t areaMask, NavHit& hit) const {
  hit = NavHit{};
  if (!impl_->query || !Finite(p) || !(maxDistance >= 0)) return false;
  const float r = std::min(maxDistance, 1e6f);
  const float ext[3] = {r, r, r};
  const dtQueryFilter& filter = impl_->Filter(areaMask);
  dtPolyRef ref = 0;
  float pt[3];
  impl_->query->findNearestPoly(&p.x, ext, &filter, &ref, pt);
  if (!ref) return false;
  const Vec3 found = V(pt);
  const float d = Distance(p, found);
  if (d > r) return false;  // the search box reaches past the sphere in its corners
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  impl_->mesh->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
  hit.position = found;
  hit.distance = d;
  hit.mask = 1u << poly->getArea();
  hit.hit = true;
  return true;
}

bool NavMeshData::CalculatePath(const Vec3& from, const Vec3& to, uint32_t areaMask, const Vec3& extents,
                                NavMeshPath& path) const {
  path.ClearCorners();
  if (!impl_->query || !Finite(from) || !Finite(to)) return false;
  dtNavMeshQuery& q = *impl_->query;
  const dtQueryFilter& filter = impl_->Filter(areaMask);
  dtPolyRef startRef = 0, endRef = 0;
  float spos[3], epos[3];
  q.findNearestPoly(&from.x, &extents.x, &filter, &startRef, spos);
  q.findNearestPoly(&to.x, &extents.x, &filter, &endRef, epos);
  if (!startRef || !endRef) return false;
  dtPolyRef polys[kMaxPathPolys];
  int n = 0;
  dtStatus st = q.findPath(startRef, endRef, spos, epos, &filter, polys, &n, kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return false;
  const bool partial = polys[n - 1] != endRef || (st & DT_PARTIAL_RESULT);
  if (polys[n - 1] != endRef) q.closestPointOnPoly(polys[n - 1], epos, epos, nullptr);
  float straight[kMaxPathPolys * 3];
  int ns = 0;
  q.findStraightPath(spos, epos, polys, n, straight, nullptr, nullptr, &ns, kMaxPathPolys, 0);
  for (int i = 0; i < ns; ++i) path.corners.push_back(V(&straight[i * 3]));
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

// ---------------------------------------------------------------------------------------------

struct NavPathFollower::Impl {
  dtPathCorridor corridor;
  // Scratch of Corners, kept so looking ahead allocates nothing once warm.
  std::vector<float> verts;
  std::vector<unsigned char> flags;
  std::vector<dtPolyRef> refs;
  Impl() { corridor.init(kMaxPathPolys); }
};

NavPathFollower::NavPathFollower() : impl_(std::make_unique<Impl>()) {}
NavPathFollower::~NavPathFollower() = default;

bool NavPathFollower::Place(const NavMeshData& mesh, const Vec3& p, const Vec3& extents, uint32_t areaMask) {
  NavMeshData::Impl& m = mesh.impl();
  if (!m.query || !Finite(p)) return false;
  const dtQueryFilter& filter = m.Filter(areaMask);
  dtPolyRef ref = 0;
  float pt[3];
  m.query->findNearestPoly(&p.x, &extents.x, &filter, &ref, pt);
  if (!ref) return false;
  ++changes_;
  impl_->corridor.reset(ref, pt);
  placed_ = true;
  return true;
}

Vec3 NavPathFollower::position() const { return V(impl_->corridor.getPos()); }
Vec3 NavPathFollower::target() const { return V(impl_->corridor.getTarget()); }

bool NavPathFollower::SetTarget(const NavMeshData& mesh, const Vec3& target, const Vec3& extents, uint32_t areaMask,
                                NavMeshPathStatus& status) {
  NavMeshData::Impl& m = mesh.impl();
  if (!placed_ || !m.query || !Finite(target)) return false;
  ++changes_;
  dtNavMeshQuery& q = *m.query;
  const dtQueryFilter& filter = m.Filter(areaMask);
  dtPolyRef endRef = 0;
  float epos[3];
  q.findNearestPoly(&target.x, &extents.x, &filter, &endRef, epos);
  if (!endRef) return false;
  dtPathCorridor& c = impl_->corridor;
  dtPolyRef polys[kMaxPathPolys];
  int n = 0;
  dtStatus st = q.findPath(c.getFirstPoly(), endRef, c.getPos(), epos, &filter, polys, &n, kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) {
    status = NavMeshPathStatus::PathInvalid;
    ClearPath();
    return true;
  }
  const bool partial = polys[n - 1] != endRef || (st & DT_PARTIAL_RESULT);
  if (polys[n - 1] != endRef) q.closestPointOnPoly(polys[n - 1], epos, epos, nullptr);
  c.setCorridor(epos, polys, n);
  status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

void NavPathFollower::ClearPath() {
  ++changes_;
  dtPathCorridor& c = impl_->corridor;
  float pos[3];
  dtVcopy(pos, c.getPos());
  c.reset(c.getFirstPoly(), pos);
}

Vec3 NavPathFollower::MoveTo(const NavMeshData& mesh, const Vec3& p, uint32_t areaMask) {
  NavMeshData::Impl& m = mesh.impl();
  if (placed_ && m.query && Finite(p)) {
    ++changes_;
    const dtQueryFilter& filter = m.Filter(areaMask);
    impl_->corridor.movePosition(&p.x, m.query, &filter);
  }
  return position();
}

void NavPathFollower::Corners(const NavMeshData& mesh, uint32_t areaMask, int maxCorners, std::vector<Vec3>& out,
                              bool& reachesEnd) {
  out.clear();
  reachesEnd = true;
  NavMeshData::Impl& m = mesh.impl();
  if (!placed_ || !m.query || maxCorners <= 0) return;
  maxCorners = std::min(maxCorners, kMaxPathPolys);
  const size_t cap = static_cast<size_t>(maxCorners);
  std::vector<float>& verts = impl_->verts;
  std::vector<unsigned char>& flags = impl_->flags;
  std::vector<dtPolyRef>& refs = impl_->refs;
  if (verts.size() < cap * 3) verts.resize(cap * 3);
  if (flags.size() < cap) flags.resize(cap);
  if (refs.size() < cap) refs.resize(cap);
  const dtQueryFilter& filter = m.Filter(areaMask);
  int n = impl_->corridor.findCorners(verts.data(), flags.data(), refs.data(), maxCorners, m.query, &filter);
  for (int i = 0; i < n; ++i) out.push_back(V(&verts[size_t(i) * 3]));
  // No corner left means the end itself was pruned for being underfoot.
  reachesEnd = n == 0 || (flags[size_t(n - 1)] & DT_STRAIGHTPATH_END);
}

void NavPathFollower::Optimize(const NavMeshData& mesh, const Vec3& next, float range, uint32_t areaMask) {
  NavMeshData::Impl& m = mesh.impl();
  if (!placed_ || !m.query) return;
  ++changes_;
  const dtQueryFilter& filter = m.Filter(areaMask);
  impl_->corridor.optimizePathVisibility(&next.x, range, m.query, &filter);
}

bool NavPathFollower::IsValid(const NavMeshData& mesh, uint32_t areaMask) {
  NavMeshData::Impl& m = mesh.impl();
  if (!placed_ || !m.query) return false;
  const dtQueryFilter& filter = m.Filter(areaMask);
  return impl_->corridor.isValid(16, m.query, &filter);
}

}  // namespace vesper

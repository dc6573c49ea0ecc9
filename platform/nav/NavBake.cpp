// The Recast pipeline: rasterise, filter, carve obstacles, erode by the agent radius, build
// regions, contours, polygons and the height detail, then pack it for Detour.
#include "platform/nav/NavBake.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/nav/NavMeshData.h"

namespace vesper {
namespace {

struct HeightfieldDel {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDel {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDel {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyDel {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDel {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

bool Fail(std::string* error, const char* what) {
  if (error) *error = std::string("navigation bake: ") + what;
  return false;
}

}  // namespace

bool BakeNavMesh(const NavGeometry& g, const NavMeshBuildSettings& s, std::vector<uint8_t>& out, std::string* error) {
  out.clear();
  if (g.empty()) return true;
  if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0 || s.agentClimb < 0)
    return Fail(error, "cell sizes and agent height must be positive, radius and climb not negative");

  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = std::clamp(s.agentSlope, 0.0f, 89.9f);
  cfg.walkableHeight = std::max(3, int(std::ceil(s.agentHeight / cfg.ch)));
  cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = int(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Small islands (box tops, slivers behind furniture) are dropped; a region this size is
  // about a square metre.
  cfg.minRegionArea = int(std::lround(1.0f / (cfg.cs * cfg.cs)));
  cfg.mergeRegionArea = int(std::lround(4.0f / (cfg.cs * cfg.cs)));
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;

  const int nv = int(g.vertices.size());
  const int nt = int(g.triangleCount());
  // Recast rounds the tops of surfaces up to the next cell, so a floor lying exactly on a
  // cell boundary can come out a whole cell high. The grid is aligned to world multiples of
  // the cell height and the input lowered a hair, so such floors land on their own height.
  std::vector<float> vertBuf(size_t(nv) * 3);
  for (int i = 0; i < nv; ++i) {
    vertBuf[size_t(i) * 3] = g.vertices[size_t(i)].x;
    vertBuf[size_t(i) * 3 + 1] = g.vertices[size_t(i)].y - cfg.ch * 0.01f;
    vertBuf[size_t(i) * 3 + 2] = g.vertices[size_t(i)].z;
  }
  const float* verts = vertBuf.data();
  rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
  cfg.bmin[1] = std::floor(cfg.bmin[1] / cfg.ch) * cfg.ch - cfg.ch;
  // Headroom above the highest surface so agents on top still get their height checked.
  cfg.bmax[1] += s.agentHeight;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width <= 0 || cfg.height <= 0) return Fail(error, "geometry has no extent on the ground plane");
  if (double(cfg.width) * cfg.height > 64.0 * 1024 * 1024) return Fail(error, "level too large for the cell size");

  std::unique_ptr<rcHeightfield, HeightfieldDel> hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Fail(error, "out of memory for the height field");

  // Recast area ids: 0 is "not walkable", so navigation area a is stored as a + 1.
  const float walkableY = std::cos(cfg.walkableSlopeAngle * kDegToRad);
  std::vector<unsigned char> areas(size_t(nt), RC_NULL_AREA);
  for (int t = 0; t < nt; ++t) {
    if (g.triangleSolid[size_t(t)]) continue;
    const Vec3& a = g.vertices[size_t(g.indices[size_t(3 * t)])];
    const Vec3& b = g.vertices[size_t(g.indices[size_t(3 * t + 1)])];
    const Vec3& c = g.vertices[size_t(g.indices[size_t(3 * t + 2)])];
    Vec3 n = Cross(b - a, c - a);
    float len = n.Length();
    if (len > 0 && n.y / len > walkableY) areas[size_t(t)] = static_cast<unsigned char>(g.triangleArea[size_t(t)] + 1);
  }
  if (!rcRasterizeTriangles(&ctx, verts, nv, g.indices.data(), areas.data(), nt, *hf, cfg.walkableClimb))
    return Fail(error, "rasterisation failed");

  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  std::unique_ptr<rcCompactHeightfield, CompactDel> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return Fail(error, "compact height field failed");
  hf.reset();

  // Voxels only see surfaces: the floor inside a closed obstacle would stay walkable, so the
  // footprint is cleared before erosion, which then keeps agents a radius away from it.
  for (const NavGeometry::Obstacle& o : g.obstacles) {
    std::vector<float> poly;
    for (const Vec2& p : o.footprint) poly.insert(poly.end(), {p.x, o.minY, p.y});
    rcMarkConvexPolyArea(&ctx, poly.data(), int(o.footprint.size()), o.minY - s.agentClimb, o.maxY + cfg.ch,
                         RC_NULL_AREA, *chf);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail(error, "erosion failed");
  if (!rcBuildDistanceField(&ctx, *chf)) return Fail(error, "distance field failed");
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return Fail(error, "regions failed");

  std::unique_ptr<rcContourSet, ContourDel> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return Fail(error, "contours failed");
  std::unique_ptr<rcPolyMesh, PolyDel> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return Fail(error, "polygons failed");
  std::unique_ptr<rcPolyMeshDetail, DetailDel> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return Fail(error, "height detail failed");
  if (pmesh->npolys == 0) return true;  // nothing walkable: an empty mesh
  if (pmesh->nverts >= 0xffff) return Fail(error, "too many vertices for one tile");

  // Detour filters by 16 flag bits, navigation areas run to 32: each area present gets its own
  // flag bit (see NavAreaFlags), and the area id itself stays on the polygon.
  std::vector<int> present;
  for (int i = 0; i < pmesh->npolys; ++i) {
    if (pmesh->areas[i] == RC_NULL_AREA) continue;
    pmesh->areas[i] = static_cast<unsigned char>(pmesh->areas[i] - 1);
    present.push_back(pmesh->areas[i]);
  }
  NavAreaFlags flags = NavAreaFlags::FromAreas(present);
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = flags.FlagsFor(pmesh->areas[i]);

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return Fail(error, "packing the mesh failed");
  out.assign(data, data + size);
  dtFree(data);
  return true;
}

}  // namespace vesper

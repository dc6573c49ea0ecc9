// Joining static meshes: groups by material and area (shadow groups by area alone), meshes baked
// into world space, the runs a frame draws around culled and absent pieces, and a baked piece
// that moved no longer matching.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/render/Material.h"
#include "platform/render/StaticMerge.h"

using namespace vesper;

namespace {

// The sources (by their index in the build) each group holds, shadow groups marked "S".
std::multiset<std::string> Layout(const StaticMerge& merge, const std::vector<const Material*>& materials) {
  std::multiset<std::string> out;
  for (const StaticMerge::Group& g : merge.groups()) {
    std::string s = g.shadow ? "S" : "";
    for (size_t m = 0; m < materials.size(); ++m)
      if (!g.shadow && g.material == materials[m]) s += char('A' + m);
    s += "@" + std::to_string(g.area) + ":";
    std::set<int> sources;
    for (const StaticMerge::Piece& p : g.pieces) sources.insert(p.source);
    for (int i : sources) s += std::to_string(i);
    out.insert(s);
  }
  return out;
}

StaticMerge::Source Src(uint64_t key, const MeshData& mesh, const Material* mat, const Vec3& at, int area = -1,
                        bool casts = true) {
  StaticMerge::Source s;
  s.key = key;
  s.mesh = &mesh;
  s.material = mat;
  s.localToWorld = Mat4::TRS(at, Quat{}, {1, 1, 1});
  s.area = area;
  s.castsShadows = casts;
  return s;
}

}  // namespace

TEST(StaticMerge, GroupsByMaterialAndAreaAndCastersByAreaAlone) {
  MeshData box, skinned, empty;
  MakePrimitiveMesh("box", box);
  MakePrimitiveMesh("box", skinned);
  skinned.joints.assign(skinned.positions.size(), {0, 0, 0, 0});
  skinned.weights.assign(skinned.positions.size(), {1, 0, 0, 0});
  Material wood, stone;

  StaticMerge merge;
  merge.Build({Src(1, box, &wood, {0, 0, 0}),             // 0
               Src(2, box, &stone, {1, 0, 0}),            // 1
               Src(3, box, &wood, {9, 0, 0}, -1, false),  // 2: drawn, casts nothing
               Src(4, box, &wood, {0, -3, 0}, 0),         // 3: in the cellar's area
               Src(5, box, nullptr, {2, 0, 0}),           // 4: the default material
               Src(6, skinned, &wood, {3, 0, 0}),         // bends: left out
               Src(7, empty, &wood, {4, 0, 0}),           // nothing to draw: left out
               Src(1, box, &stone, {5, 0, 0})});          // the same renderer twice: once
  EXPECT_EQ(merge.sourceCount(), 5u);
  EXPECT_EQ(Layout(merge, {&wood, &stone}),
            (std::multiset<std::string>{"A@-1:02", "B@-1:1", "@-1:4", "A@0:3", "S@-1:014", "S@0:3"}));
  EXPECT_EQ(merge.Find(6), -1);
  EXPECT_EQ(merge.Find(8), -1);
  // Each piece's triangles follow the last one's, so a run of pieces is one index range.
  for (const StaticMerge::Group& g : merge.groups()) {
    uint32_t next = 0;
    for (const StaticMerge::Piece& p : g.pieces) {
      EXPECT_EQ(p.firstIndex, next);
      EXPECT_EQ(p.indexCount, box.indices.size());
      next += p.indexCount;
    }
    EXPECT_EQ(next, g.mesh.indices.size());
  }
}

TEST(StaticMerge, MeshesAreBakedIntoWorldSpace) {
  MeshData box;
  MakePrimitiveMesh("box", box);
  Material mat;
  const uint64_t a = 1, b = 2;
  // Turned and stretched unevenly: normals need the inverse transpose to stay square to faces.
  StaticMerge::Source turned = Src(a, box, &mat, {4, 1, -2});
  turned.localToWorld = Mat4::TRS({4, 1, -2}, Quat::Euler(0, 30, 20), {3, 0.5f, 1});
  StaticMerge merge;
  merge.Build({Src(b, box, &mat, {-10, 0, 0}), turned});
  ASSERT_EQ(merge.groups().size(), 2u);  // lit and shadow
  const StaticMerge::Group& lit = merge.groups()[0].shadow ? merge.groups()[1] : merge.groups()[0];
  const MeshData& m = lit.mesh;
  ASSERT_EQ(m.positions.size(), box.positions.size() * 2);
  ASSERT_EQ(m.normals.size(), m.positions.size());
  ASSERT_EQ(m.uvs.size(), m.positions.size());
  const StaticMerge::Piece* piece = nullptr;
  for (const StaticMerge::Piece& p : lit.pieces)
    if (merge.source(p.source).key == a) piece = &p;
  ASSERT_NE(piece, nullptr);
  for (uint32_t k = 0; k < piece->indexCount; k += 3) {
    const uint32_t* t = &m.indices[piece->firstIndex + k];
    for (int c = 0; c < 3; ++c) {
      // The same corner of the source box, placed by the matrix.
      const uint32_t local = t[c] - (t[c] >= box.positions.size() ? uint32_t(box.positions.size()) : 0);
      const Vec3 want = turned.localToWorld.TransformPoint(box.positions[local]);
      EXPECT_NEAR(Distance(m.positions[t[c]], want), 0, 1e-4f);
      EXPECT_EQ(m.uvs[t[c]].x, box.uvs[local].x);
    }
    // A box's faces are flat: every corner's normal is the face's, unit length, outward.
    Vec3 face = Cross(m.positions[t[1]] - m.positions[t[0]], m.positions[t[2]] - m.positions[t[0]]).Normalized();
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(m.normals[t[c]].Length(), 1, 1e-4f);
      EXPECT_GT(Dot(m.normals[t[c]], face), 0.999f) << "triangle " << k / 3;
    }
  }
  // The piece's box holds every corner; the sphere, the box.
  for (uint32_t k = 0; k < piece->indexCount; ++k) {
    const Vec3 p = m.positions[m.indices[piece->firstIndex + k]];
    EXPECT_TRUE(p.x >= piece->lo.x - 1e-4f && p.y >= piece->lo.y - 1e-4f && p.z >= piece->lo.z - 1e-4f);
    EXPECT_TRUE(p.x <= piece->hi.x + 1e-4f && p.y <= piece->hi.y + 1e-4f && p.z <= piece->hi.z + 1e-4f);
    EXPECT_LE(Distance(p, piece->center), piece->radius + 1e-4f);
  }
}

TEST(StaticMerge, RunsSkipWhatIsOutOfViewAndNeverDrawWhatIsAbsent) {
  MeshData box;
  MakePrimitiveMesh("box", box);
  const uint32_t n = uint32_t(box.indices.size());
  Material mat;

  std::vector<StaticMerge::Source> sources;
  // In a row along x: the pieces keep this order.
  for (int i = 0; i < 6; ++i) sources.push_back(Src(uint64_t(i + 1), box, &mat, {float(i), 0, 0}));
  StaticMerge merge;
  merge.Build(sources);
  const StaticMerge::Group* lit = nullptr;
  for (const StaticMerge::Group& g : merge.groups())
    if (!g.shadow) lit = &g;
  ASSERT_NE(lit, nullptr);
  ASSERT_EQ(lit->pieces.size(), 6u);
  for (int i = 0; i < 6; ++i) ASSERT_EQ(merge.source(lit->pieces[size_t(i)].source).key, uint64_t(i + 1));

  struct Case {
    const char* states;                     // per piece: S shown, C culled, A absent
    uint32_t gap;                           // indices a run may carry across culled pieces
    int splitAt;                            // a piece `join` refuses to add to the open run, or -1
    std::vector<std::pair<int, int>> runs;  // first and last piece of each
  };
  const Case cases[] = {
      {"SSSSSS", 0, -1, {{0, 5}}},
      {"SSCSSS", n, -1, {{0, 5}}},               // a short gap is drawn through
      {"SSCSSS", n - 1, -1, {{0, 1}, {3, 5}}},   // a longer one is not
      {"SCCSSS", n, -1, {{0, 0}, {3, 5}}},       // two culled pieces together are the gap
      {"SASSSS", 10 * n, -1, {{0, 0}, {2, 5}}},  // absent: never drawn, however short
      {"CCSSCC", 10 * n, -1, {{2, 3}}},          // culled ends are not drawn
      {"SSSSSS", 0, 3, {{0, 2}, {3, 5}}},        // join said no (a light too many)
      {"CCCCCC", 10 * n, -1, {}},
      {"SSS", 0, -1, {{0, 2}}},  // fewer states than pieces: the rest absent
  };
  for (const Case& c : cases) {
    std::vector<StaticMerge::Show> state;
    for (const char* s = c.states; *s; ++s)
      state.push_back(*s == 'S'   ? StaticMerge::Show::Shown
                      : *s == 'C' ? StaticMerge::Show::Culled
                                  : StaticMerge::Show::Absent);
    std::vector<int> starts;
    auto join = [&](int piece, bool first) {
      EXPECT_EQ(state[size_t(piece)], StaticMerge::Show::Shown) << c.states;
      if (first) starts.push_back(piece);
      return first || piece != c.splitAt;
    };
    std::vector<StaticMerge::Run> runs;
    StaticMerge::Runs(*lit, state, c.gap, join, runs);
    std::vector<std::pair<int, int>> got;
    for (const StaticMerge::Run& r : runs) {
      got.push_back({r.firstPiece, r.lastPiece});
      EXPECT_EQ(r.firstIndex, lit->pieces[size_t(r.firstPiece)].firstIndex) << c.states;
      EXPECT_EQ(r.indexCount, uint32_t(r.lastPiece - r.firstPiece + 1) * n) << c.states;
    }
    EXPECT_EQ(got, c.runs) << c.states << " gap " << c.gap;
    EXPECT_EQ(starts.size(), runs.size()) << c.states;
  }
}

TEST(StaticMerge, APieceThatMovedOrChangedNoLongerMatches) {
  MeshData box, other;
  MakePrimitiveMesh("box", box);
  MakePrimitiveMesh("box", other);
  Material mat, paint;
  const uint64_t key = 7;
  const StaticMerge::Source baked = Src(key, box, &mat, {1, 2, 3});
  StaticMerge merge;
  merge.Build({baked});
  const int i = merge.Find(key);
  ASSERT_GE(i, 0);
  EXPECT_TRUE(merge.Matches(i, baked));
  EXPECT_FALSE(merge.Moved(i, baked));

  StaticMerge::Source moved = baked;
  moved.localToWorld.m[12] += 0.001f;  // a millimetre is a move: the picture is baked
  EXPECT_FALSE(merge.Matches(i, moved));
  EXPECT_TRUE(merge.Moved(i, moved));
  StaticMerge::Source turned = baked;
  turned.localToWorld = Mat4::TRS({1, 2, 3}, Quat::Euler(0, 1, 0), {1, 1, 1});
  EXPECT_FALSE(merge.Matches(i, turned));

  auto changed = [&](auto edit) {
    StaticMerge::Source s = baked;
    edit(s);
    return !merge.Matches(i, s) && !merge.Moved(i, s);
  };
  EXPECT_TRUE(changed([&](StaticMerge::Source& s) { s.material = &paint; }));
  EXPECT_TRUE(changed([&](StaticMerge::Source& s) { s.mesh = &other; }));
  EXPECT_TRUE(changed([&](StaticMerge::Source& s) { s.area = 2; }));
  EXPECT_TRUE(changed([&](StaticMerge::Source& s) { s.castsShadows = false; }));

  merge.Clear();
  EXPECT_EQ(merge.Find(key), -1);
  EXPECT_TRUE(merge.groups().empty());
}

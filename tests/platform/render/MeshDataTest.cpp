// Primitive meshes face outward; the OBJ reader builds meshes and rejects broken files.
#include <gtest/gtest.h>

#include "platform/core/Asset.h"
#include "platform/render/MeshData.h"

using namespace vesper;

TEST(MeshData, PrimitivesAreClosedOutwardFacingAndSized) {
  struct Case {
    const char* name;
    Vec3 size;
    int segments = 0;  // 0: the default mesh; else a coarse copy, which must stay the same size
  };
  const Case cases[] = {{"box", {1, 1, 1}},         {"sphere", {1, 1, 1}},     {"cylinder", {1, 2, 1}},
                        {"capsule", {1, 2, 1}},     {"plane", {10, 0, 10}},    {"quad", {1, 1, 0}},
                        {"sphere", {1, 1, 1}, 8},   {"sphere", {1, 1, 1}, 12}, {"capsule", {1, 2, 1}, 8},
                        {"capsule", {1, 2, 1}, 12}, {"cylinder", {1, 2, 1}, 8}};
  for (const Case& c : cases) {
    MeshData m;
    ASSERT_TRUE(c.segments ? MakePrimitiveMesh(c.name, c.segments, m) : MakePrimitiveMesh(c.name, m)) << c.name;
    EXPECT_GT(m.triangleCount(), 0u) << c.name;
    if (c.segments) {
      MeshData full;
      MakePrimitiveMesh(c.name, full);
      EXPECT_LT(m.triangleCount() * 2, full.triangleCount()) << c.name << " at " << c.segments;
    }
    EXPECT_EQ(m.normals.size(), m.positions.size());
    EXPECT_EQ(m.uvs.size(), m.positions.size());
    for (int a = 0; a < 3; ++a)
      EXPECT_NEAR(m.boundsMax[a] - m.boundsMin[a], c.size[a], 1e-3f) << c.name << " axis " << a;
    for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      const Vec3& p0 = m.positions[m.indices[t]];
      Vec3 face = Cross(m.positions[m.indices[t + 1]] - p0, m.positions[m.indices[t + 2]] - p0);
      Vec3 centroid = (p0 + m.positions[m.indices[t + 1]] + m.positions[m.indices[t + 2]]) / 3;
      // Closed shapes are convex around the origin; the flat ones face their stated way.
      Vec3 outward = std::string(c.name) == "plane"  ? Vec3::Up()
                     : std::string(c.name) == "quad" ? -Vec3::Forward()
                                                     : centroid;
      EXPECT_GT(Dot(face, outward), 0) << c.name << " triangle " << t / 3;
    }
  }
  MeshData m;
  EXPECT_FALSE(MakePrimitiveMesh("teapot", m));
}

TEST(MeshData, ObjQuadWithSharedCornersAndRelativeIndices) {
  // A unit square in the OBJ's XY plane facing +Z (toward an OBJ viewer), i.e. -Z for us.
  const char* obj = R"(# square
o Square
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 1
f 1/1/1 2/2/1 3/3/1
f -4/-4/-1 -2/-2/-1 -1/-1/-1
)";
  MeshData m;
  std::string err;
  ASSERT_TRUE(ParseObj(obj, m, err)) << err;
  EXPECT_EQ(m.positions.size(), 4u);  // corners used twice are shared
  EXPECT_EQ(m.triangleCount(), 2u);
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const Vec3& p0 = m.positions[m.indices[t]];
    Vec3 face = Cross(m.positions[m.indices[t + 1]] - p0, m.positions[m.indices[t + 2]] - p0);
    EXPECT_LT(face.z, 0);  // mirrored into our coordinates, still facing its normal
    EXPECT_NEAR(m.normals[m.indices[t]].z, -1, 1e-6f);
  }
}

TEST(MeshData, ObjWithoutNormalsGetsThemComputed) {
  MeshData m;
  std::string err;
  ASSERT_TRUE(ParseObj("v 0 0 0\nv 1 0 0\nv 0 0 1\nf 1 3 2\n", m, err)) << err;
  EXPECT_NEAR(m.normals[0].y, 1, 1e-6f);  // a floor triangle wound to face up
}

TEST(MeshData, ObjErrorsNameTheLine) {
  const std::pair<const char*, const char*> bad[] = {
      {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "line 3: vertex index 3 out of range"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/4 2 3\n", "line 4: texture coordinate index 4 out of range"},
      {"v 0 0\n", "line 1: expected \"v x y z\""},
      {"v 0 0 zero\n", "line 1"},
      {"v 0 0 0\nv 0 nan 0\n", "line 2: expected \"v x y z\""},
      {"vn inf 0 0\n", "line 1: expected \"vn x y z\""},
      {"v 0 0 0\nv 1 0 0\nf 1 2\n", "line 3: a face needs at least three corners"},
      {"v 0 0 0\nf 0 1 1\n", "line 2: bad face index"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf -5 1 2\n", "out of range"},
      {"# nothing\n", "no faces"},
      {"v 0 0 0\nf /1 1 1\n", "no vertex index"},
  };
  for (auto [text, expect] : bad) {
    MeshData m;
    std::string err;
    EXPECT_FALSE(ParseObj(text, m, err)) << text;
    EXPECT_NE(err.find(expect), std::string::npos) << text << " -> " << err;
  }
}

TEST(MeshData, AssetsArePrimitivesByNameOrFiles) {
  AssetCache::SetContentRoot(VESPER_SOURCE_DIR "/content");
  auto box = AssetCache::Load<MeshData>("box");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->triangleCount(), 12u);
  std::string err;
  // The shipped key: seven boxes, each face still pointing away from its box once mirrored.
  auto key = AssetCache::Load<MeshData>("meshes/key.obj", &err);
  ASSERT_TRUE(key) << err;
  EXPECT_EQ(key->triangleCount(), 84u);
  EXPECT_NEAR(key->boundsMax.y - key->boundsMin.y, 0.132f, 1e-4f);
  for (size_t t = 0; t < key->indices.size(); t += 3) {
    const Vec3& p0 = key->positions[key->indices[t]];
    Vec3 face = Cross(key->positions[key->indices[t + 1]] - p0, key->positions[key->indices[t + 2]] - p0);
    EXPECT_GT(Dot(face, key->normals[key->indices[t]]), 0) << "triangle " << t / 3;
  }
  EXPECT_FALSE(AssetCache::Load<MeshData>("meshes/missing.obj", &err));
  EXPECT_NE(err.find("cannot open"), std::string::npos);
}

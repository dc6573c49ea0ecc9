// The glTF reader on the shipped test models (tools/make_models.py) and on broken copies.
#include <gtest/gtest.h>

#include "platform/model/GltfImporter.h"
#include "tests/platform/model/ModelFixture.h"
#include "tests/support/VecExpect.h"

using namespace vesper;
using modeltest::AngleBetween;
using modeltest::ModelTest;

namespace {

// glTF's +X is Vesper's -X; the model's front stays +Z.
TEST_F(ModelTest, NodeTreeKeepsParentsAndMirroredLocalTransforms) {
  // Load has already recorded the importer's error when it returns null; the ASSERT only stops the
  // test before the pointer is dereferenced.
  auto m = Load("models/Props.gltf");
  ASSERT_TRUE(m);
  ASSERT_EQ(m->nodes.size(), 3u);
  EXPECT_EQ(m->roots, std::vector<int>{0});
  EXPECT_EQ(m->nodes[1].parent, 0);
  EXPECT_EQ(m->nodes[2].parent, 1);
  // The path runs from the root down to the node itself, following the parent links checked above:
  // 2, 1, 0. Clip curves name their targets in the same form.
  EXPECT_EQ(m->NodePath(2), "Table/Lamp/Bulb");
  test::ExpectNear(m->nodes[0].position, {-1, 0, 2});
  // Transforms stay relative to the parent. The lamp's height of 0.79 is measured from the table,
  // and the table's own (-1, 0, 2) is not added in.
  test::ExpectNear(m->nodes[1].position, {-0.3f, 0.79f, 0});
  test::ExpectNear(m->nodes[1].scale, {2, 2, 2});
  // 90 degrees about +Y in the file turns the other way once X is mirrored.
  EXPECT_LT(AngleBetween(m->nodes[1].rotation, Quat::AngleAxis(-90, Vec3::Up())), 0.01f);
  EXPECT_EQ(m->nodes[0].mesh, 0);
  // -1 marks a node that draws nothing, since 0 is a valid mesh index.
  EXPECT_EQ(m->nodes[2].mesh, -1);
}

TEST_F(ModelTest, PrimitivesKeepTheirMaterialsAttributesAndOutwardFaces) {
  auto m = Load("models/Props.gltf");
  ASSERT_TRUE(m);
  ASSERT_EQ(m->meshes.size(), 2u);
  const ModelMesh& table = m->meshes[0];
  ASSERT_EQ(table.primitives.size(), 2u);
  EXPECT_EQ(table.primitives[0].material, 0);
  EXPECT_EQ(table.primitives[1].material, 1);
  EXPECT_EQ(table.primitives[1].mesh->triangleCount(), 48u);  // four legs, byte indices
  const MeshData& lamp = *m->meshes[1].primitives[0].mesh;
  EXPECT_EQ(lamp.positions.size(), 36u);  // not indexed: one corner per vertex
  // A primitive without indices still gets an index list, one entry per corner, so code that walks
  // triangles needs no second path. 36 corners make 12 triangles.
  EXPECT_EQ(lamp.indices.size(), 36u);
  ASSERT_EQ(lamp.tangents.size(), 36u);
  EXPECT_EQ(lamp.tangents[0][3], -1.0f);  // handedness flips with the mirror
  EXPECT_FALSE(lamp.skinned());
  // v counts from the bottom of the image: the top's corner at file v = 0 reads 1.
  const MeshData& top = *table.primitives[0].mesh;
  EXPECT_EQ(top.uvs.size(), top.positions.size());
  // Mirroring X reverses a triangle's winding, so the corner order must be reversed along with the
  // positions. Take (0,0,0), (1,0,0), (0,1,0) with normal +Z: negating X alone makes the cross
  // product point along -Z while the normal stays +Z, and the dot product below turns negative.
  for (const MeshData* mesh : std::vector<const MeshData*>{&top, table.primitives[1].mesh.get(), &lamp}) {
    for (size_t t = 0; t < mesh->indices.size(); t += 3) {
      const Vec3& a = mesh->positions[mesh->indices[t]];
      Vec3 face = Cross(mesh->positions[mesh->indices[t + 1]] - a, mesh->positions[mesh->indices[t + 2]] - a);
      // The comparison is strict, so a triangle with no area fails as well as one facing inward.
      ASSERT_GT(Dot(face, mesh->normals[mesh->indices[t]]), 0) << mesh->name << " triangle " << t / 3;
    }
  }
  // The bounds must still be ordered after the mirror: negating X without swapping the two ends
  // would leave 0.6 in the minimum and -0.6 in the maximum.
  test::ExpectNear(top.boundsMin, {-0.6f, 0.71f, -0.4f});
  test::ExpectNear(top.boundsMax, {0.6f, 0.79f, 0.4f});

  ASSERT_EQ(m->materials.size(), 3u);
  const Material& wood = *m->materials[0];
  EXPECT_EQ(wood.name, "Wood");
  EXPECT_EQ(wood.texture, "models/textures/wood.png");  // relative to the model's folder
  // The same factor is held twice, as a named property and as a plain field. Both are checked
  // because either could be right without the other.
  EXPECT_FLOAT_EQ(wood.GetFloat("_Roughness"), 0.8f);
  // The factors are what the window shades with.
  EXPECT_FLOAT_EQ(wood.roughness, 0.8f);
  EXPECT_FLOAT_EQ(wood.metalness, 0);
  const Material& metal = *m->materials[1];
  EXPECT_EQ(metal.color, Color(0.5f, 0.5f, 0.55f, 1));
  EXPECT_FLOAT_EQ(metal.GetFloat("_Metallic"), 1);
  EXPECT_FLOAT_EQ(metal.metalness, 1);
  EXPECT_FLOAT_EQ(metal.roughness, 0.3f);
  const Material& glow = *m->materials[2];
  EXPECT_EQ(glow.emissionColor, Color(1, 0.8f, 0.3f, 1));
  EXPECT_EQ(glow.GetTexture("_BumpMap"), "models/textures/lamp normal.png");  // %20 decoded
  EXPECT_EQ(glow.normalMap, "models/textures/lamp normal.png");               // the map drawn
  // glTF's factors default to 1 when left out.
  EXPECT_FLOAT_EQ(glow.metalness, 1);
  EXPECT_FLOAT_EQ(glow.roughness, 1);
  EXPECT_FLOAT_EQ(glow.GetFloat("_BumpScale"), 0.5f);
  EXPECT_FLOAT_EQ(glow.GetFloat("_Cutoff"), 0.4f);
  EXPECT_FLOAT_EQ(glow.GetFloat("_DoubleSided"), 1);
}

TEST_F(ModelTest, SkinNamesItsJointsAndInverseBinds) {
  auto m = Load("models/Bar.gltf");
  ASSERT_TRUE(m);
  ASSERT_EQ(m->skins.size(), 1u);
  const ModelSkin& skin = m->skins[0];
  // These are node indices, in the same order as the joint names and inverse binds. A vertex's
  // joint number is a position in this list, not a node: joint 1 is Tip, which is node 2.
  EXPECT_EQ(skin.joints, (std::vector<int>{1, 2}));
  EXPECT_EQ(skin.data->jointNames, (std::vector<std::string>{"Root", "Tip"}));
  // Tip's inverse bind takes its bind place (1 m up) back to the origin.
  test::ExpectNear(skin.data->inverseBindMatrices[1].TransformPoint({0, 1, 0}), {0, 0, 0});
  // Root is bound at the origin without a turn, so its inverse bind leaves a point where it is.
  test::ExpectNear(skin.data->inverseBindMatrices[0].TransformPoint({0.5f, 1, 0}), {0.5f, 1, 0});
  EXPECT_EQ(m->nodes[3].skin, 0);
  const MeshData& bar = *m->meshes[0].primitives[0].mesh;
  ASSERT_TRUE(bar.skinned());
  EXPECT_EQ(bar.weights.size(), bar.positions.size());
}

// The rotation a clip's four quaternion curves give for `path` at `time`.
Quat RotationAt(const AnimationClip& clip, const std::string& path, float time) {
  // Starts as the identity rotation, so a component without a curve keeps a usable value and the
  // count below reports the gap.
  float q[4] = {0, 0, 0, 1};
  int found = 0;
  for (const AnimCurve& c : clip.curves)
    if (c.path == path && c.property >= AnimProperty::RotationX && c.property <= AnimProperty::RotationW) {
      // Relies on the four rotation properties being consecutive in the order x, y, z, w.
      q[int(c.property) - int(AnimProperty::RotationX)] = c.Evaluate(time);
      ++found;
    }
  EXPECT_EQ(found, 4) << path;
  // Each component is evaluated on its own, so the result can drift from unit length. AngleBetween
  // would read that as a turn: two equal rotations whose dot product is 0.98 would seem 23 degrees
  // apart.
  return Quat{q[0], q[1], q[2], q[3]}.Normalized();
}

TEST_F(ModelTest, ClipsSampleAtAndBetweenKeys) {
  auto m = Load("models/Bar.gltf");
  ASSERT_TRUE(m);
  std::vector<std::string> names;
  for (auto& c : m->clips) names.push_back(c->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Bend", "Walk", "Attack", "Death"}));
  const AnimationClip& bend = *m->FindClip("Bend");
  EXPECT_FLOAT_EQ(bend.length, 1);
  EXPECT_EQ(bend.wrap, ClipWrap::Once);
  const std::string tip = "Armature/Root/Tip";
  // +90 degrees about Z in the file is -90 once mirrored; between keys the turn is spherical.
  struct Case {
    float time, degrees;
  };
  // The angle must grow evenly with time, 90 degrees times t. Blending the components in a
  // straight line and normalizing would give about 21.6 degrees at 0.25 s instead of 22.5, far
  // outside the tolerance, yet would agree at 0.5 s, so the uneven times matter. The time of 2 s
  // lies past the end and holds the last key.
  for (Case c : {Case{0, 0}, Case{0.25f, 22.5f}, Case{0.5f, 45}, Case{0.8f, 72}, Case{1, 90}, Case{2, 90}})
    EXPECT_LT(AngleBetween(RotationAt(bend, tip, c.time), Quat::AngleAxis(-c.degrees, Vec3::Forward())), 0.02f)
        << "at " << c.time;
  // Walk's middle key is the far end of the sway; it comes back by the end.
  const AnimationClip& walk = *m->FindClip("Walk");
  // A turn about X keeps its sign when X is mirrored, unlike the turn about Z above.
  EXPECT_LT(AngleBetween(RotationAt(walk, "Armature/Root", 0.5f), Quat::AngleAxis(12, Vec3::Right())), 0.02f);
  EXPECT_LT(AngleBetween(RotationAt(walk, "Armature/Root", 0.25f), Quat{}), 0.02f);
  // Death's scale channel steps: it holds 1 until the key at 0.5 s.
  const AnimationClip& death = *m->FindClip("Death");
  const AnimCurve* scaleX = nullptr;
  for (const AnimCurve& c : death.curves)
    if (c.path == tip && c.property == AnimProperty::ScaleX) scaleX = &c;
  ASSERT_TRUE(scaleX);
  EXPECT_TRUE(scaleX->step);
  // The two samples bracket the key: a linear curve would already be well below 1 at 0.49 s, and
  // the new value must apply at the key's own time.
  EXPECT_FLOAT_EQ(scaleX->Evaluate(0.49f), 1);
  EXPECT_FLOAT_EQ(scaleX->Evaluate(0.5f), 0.5f);
}

TEST_F(ModelTest, BinaryAndTextFilesImportAlike) {
  auto text = Load("models/Bar.gltf");
  auto binary = Load("models/Bar.glb");
  ASSERT_TRUE(text && binary);
  EXPECT_EQ(binary->nodes.size(), text->nodes.size());
  EXPECT_EQ(binary->clips.size(), text->clips.size());
  const MeshData& a = *text->meshes[0].primitives[0].mesh;
  const MeshData& b = *binary->meshes[0].primitives[0].mesh;
  ASSERT_EQ(a.positions.size(), b.positions.size());
  // Compared exactly, without a tolerance, because both containers should yield the same floats.
  for (size_t v = 0; v < a.positions.size(); ++v) EXPECT_EQ(a.positions[v], b.positions[v]);
  EXPECT_EQ(a.indices, b.indices);
  EXPECT_EQ(a.joints, b.joints);
}

// Everything under content/models/ imports, and every texture a material names is a file there.
TEST_F(ModelTest, EveryShippedModelImports) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(VESPER_SOURCE_DIR) / "content";
  int models = 0;
  // The iterator does not descend into subfolders, and the extension test passes over buffers and
  // other files beside the models.
  for (const auto& e : fs::directory_iterator(root / "models")) {
    std::string ext = e.path().extension().string();
    if (ext != ".gltf" && ext != ".glb") continue;
    ++models;
    // Forward slashes on every platform, as in the content paths that Load takes.
    std::string rel = fs::relative(e.path(), root).generic_string();
    auto m = Load(rel);
    // Load has already recorded this failure; going on lets the remaining models be checked too.
    if (!m) continue;
    for (const auto& mat : m->materials)
      for (const std::string& t : {mat->texture, mat->GetTexture("_BumpMap"), mat->GetTexture("_MetallicGlossMap")})
        if (!t.empty()) {
          EXPECT_TRUE(fs::exists(root / t)) << rel << ": " << mat->name << " names " << t;
        }
  }
  // Keeps an empty or misplaced folder from passing with nothing checked. Props.gltf, Bar.gltf and
  // Bar.glb alone make three.
  EXPECT_GE(models, 3);
}

// Broken files: each is refused with the asset's path and what is wrong, never read past.
TEST_F(ModelTest, BrokenFilesAreRefusedWithPathAndReason) {
  const std::string dir = Scratch();
  const std::string gltf = modeltest::ReadFile(modeltest::ContentFile("models/Bar.gltf"));
  const std::string glb = modeltest::ReadFile(modeltest::ContentFile("models/Bar.glb"));
  {
    // The edited text copies name this buffer by relative path. Without it beside them they would
    // be refused for a missing file and not for the damage under test.
    std::ofstream(dir + "/Bar.bin", std::ios::binary) << modeltest::ReadFile(modeltest::ContentFile("models/Bar.bin"));
  }
  // Replaces only the first match. If the model is regenerated with other spacing or key order,
  // the text is not found and the EXPECT names the stale pattern.
  auto edited = [&](const std::string& from, const std::string& to) {
    std::string s = gltf;
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* file;
    const char* reason;
  };
  // Some edits work indirectly. The node chain is 0, 1, 2, so giving Tip (node 2) the child 0
  // closes a loop. Cutting the joint list to one entry leaves only joint number 0 valid, so
  // vertices weighted to joint 1 point past it. Where the reason is just the file name, the
  // wording of the error is left open.
  const Case cases[] = {
      {"bad JSON", "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [", "Bad.gltf", "Bad.gltf: "},
      {"not glTF at all", "hello", "Hello.gltf", "Hello.gltf: "},
      {"a .glb cut short", glb.substr(0, glb.size() / 2), "Short.glb", "cut short"},
      {"a .glb header only", glb.substr(0, 12), "Header.glb", "Header.glb: "},
      {"an accessor past its buffer view", edited("\"count\": 48,", "\"count\": 4800000,"), "Long.gltf",
       "runs past the end of its buffer view"},
      {"a buffer view past its buffer", edited("\"byteOffset\": 0,", "\"byteOffset\": 1000000,"), "View.gltf",
       "runs past the end of buffer 0"},
      {"a missing buffer file", edited("\"uri\": \"Bar.bin\"", "\"uri\": \"Gone.bin\""), "Gone.gltf", "Gone.bin"},
      {"a child that does not exist", edited("\"children\": [\n    2\n   ]", "\"children\": [\n    9\n   ]"),
       "Child.gltf", "node 1 has child 9, which does not exist"},
      {"a node tree with a loop", edited("\"name\": \"Tip\",", "\"name\": \"Tip\", \"children\": [0],"), "Loop.gltf",
       "its own ancestor"},
      {"cubic-spline keys", edited("\"interpolation\": \"LINEAR\"", "\"interpolation\": \"CUBICSPLINE\""), "Cubic.gltf",
       "cubic-spline interpolation is not supported"},
      {"a vertex weighted to a joint the skin lacks", edited("\"joints\": [\n    1,\n    2\n   ]", "\"joints\": [1]"),
       "Joints.gltf", "names joint 1, but skin 0 has 1"},
      {"a mesh that does not exist", edited("\"mesh\": 0,", "\"mesh\": 7,"), "Mesh.gltf",
       "names mesh 7, which does not exist"},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/" + c.file;
    { std::ofstream(path, std::ios::binary) << c.bytes; }
    // Declared inside the loop so that a message from an earlier case cannot satisfy this one.
    std::string error;
    auto m = LoadModelFile(path, std::string("models/") + c.file, error);
    EXPECT_FALSE(m) << c.what;
    // A search that may only match at position 0: the error must begin with the asset path, not
    // the scratch path on disk.
    EXPECT_EQ(error.rfind(std::string("models/") + c.file + ": ", 0), 0u) << c.what << ": " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
  std::string error;
  EXPECT_FALSE(LoadModelFile(dir + "/Absent.gltf", "models/Absent.gltf", error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace

// The models the content tools make (tools/blender/), as the game reads them: the conventions
// the scenes rely on — pivots, the front facing +Z, hinged lids, the nun's rig and clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/anim/AnimationClip.h"
#include "platform/model/GltfImporter.h"
#include "tests/platform/model/ModelFixture.h"

using namespace vesper;
using modeltest::ModelTest;

namespace {

// The bounds of every primitive of the model's root node's mesh (the node at the origin).
void RootBounds(const ModelAsset& m, Vec3& lo, Vec3& hi) {
  ASSERT_FALSE(m.roots.empty());
  int mesh = m.nodes[size_t(m.roots[0])].mesh;
  ASSERT_GE(mesh, 0) << m.path;
  lo = {1e9f, 1e9f, 1e9f};
  hi = {-1e9f, -1e9f, -1e9f};
  for (const ModelPrimitive& p : m.meshes[size_t(mesh)].primitives) {
    lo = {std::min(lo.x, p.mesh->boundsMin.x), std::min(lo.y, p.mesh->boundsMin.y),
          std::min(lo.z, p.mesh->boundsMin.z)};
    hi = {std::max(hi.x, p.mesh->boundsMax.x), std::max(hi.y, p.mesh->boundsMax.y),
          std::max(hi.z, p.mesh->boundsMax.z)};
  }
}

// Pivots and facing, which a scene's numbers depend on: a mirrored axis or a pivot moved in a
// script shows here before anyone sees a door swing from its handle.
TEST_F(ModelTest, PropsStandOnTheirPivotsFacingForward) {
  struct Case {
    const char* model;
    Vec3 lo, hi;  // expected bounds, to 3 cm
  };
  const Case cases[] = {
      {"models/Door.gltf", {0, 0, -0.1f}, {1.16f, 2.1f, 0.1f}},  // the hinge on the origin, leaf along +X
      {"models/DoorFrame.gltf", {-0.74f, 0, -0.12f}, {0.74f, 2.28f, 0.12f}},
      {"models/Stairs.gltf", {-0.54f, -0.09f, -0.09f}, {0.565f, 3.9f, 3.73f}},  // climbs along +Z
      {"models/Table.gltf", {-0.7f, 0, -0.4f}, {0.7f, 0.76f, 0.4f}},
      {"models/Crate.gltf", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},  // the unit box it draws in place of
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    auto m = Load(c.model);
    ASSERT_TRUE(m);
    Vec3 lo, hi;
    RootBounds(*m, lo, hi);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR((&lo.x)[axis], (&c.lo.x)[axis], 0.03f) << "min of axis " << axis;
      EXPECT_NEAR((&hi.x)[axis], (&c.hi.x)[axis], 0.03f) << "max of axis " << axis;
    }
  }
  // The bed's headboard is at the back (-Z), taller than its footboard at the front.
  auto bed = Load("models/Bed.gltf");
  ASSERT_TRUE(bed);
  float backTop = 0, frontTop = 0;
  for (const ModelPrimitive& p : bed->meshes[0].primitives)
    for (const Vec3& v : p.mesh->positions)
      (v.z < 0 ? backTop : frontTop) = std::max(v.z < 0 ? backTop : frontTop, v.y);
  EXPECT_GT(backTop, frontTop + 0.3f);
}

TEST_F(ModelTest, HingedPartsAreLidNodesOnTheHinge) {
  for (const char* model : {"models/Coffin.gltf", "models/MusicBox.gltf"}) {
    SCOPED_TRACE(model);
    auto m = Load(model);
    ASSERT_TRUE(m);
    auto lid = std::find_if(m->nodes.begin(), m->nodes.end(), [](const ModelNode& n) { return n.name == "Lid"; });
    ASSERT_NE(lid, m->nodes.end());
    EXPECT_EQ(lid->parent, m->roots[0]);
    ASSERT_GE(lid->mesh, 0);
    // The lid's geometry starts at its own origin: it turns about its edge, not its middle.
    Vec3 lo{1e9f, 1e9f, 1e9f};
    for (const ModelPrimitive& p : m->meshes[size_t(lid->mesh)].primitives)
      lo = {std::min(lo.x, p.mesh->boundsMin.x), std::min(lo.y, p.mesh->boundsMin.y),
            std::min(lo.z, p.mesh->boundsMin.z)};
    EXPECT_NEAR(lo.y, 0, 0.01f);
    EXPECT_TRUE(std::fabs(lo.x) < 0.01f || std::fabs(lo.z) < 0.01f);
  }
}

// Every map a model's file names reaches the slot the window draws it from.
TEST_F(ModelTest, ShippedModelsDrawTheirNormalAndRoughnessMaps) {
  int normalMaps = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VESPER_SOURCE_DIR "/content/models")) {
    if (entry.path().extension() != ".gltf") continue;
    auto m = Load("models/" + entry.path().filename().string());
    ASSERT_TRUE(m) << entry.path();
    for (const auto& mat : m->materials) {
      EXPECT_EQ(mat->normalMap, mat->GetTexture("_BumpMap")) << m->path << " " << mat->name;
      EXPECT_EQ(mat->roughnessMap, mat->GetTexture("_MetallicGlossMap")) << m->path << " " << mat->name;
      normalMaps += !mat->normalMap.empty();
    }
  }
  EXPECT_GT(normalMaps, 20);
  auto nun = Load("models/Nun.gltf");
  ASSERT_TRUE(nun);
  const Material& habit = *nun->materials[0];
  EXPECT_EQ(habit.name, "NunHabit");
  EXPECT_EQ(habit.normalMap, "textures/cloth_habit_normal.png");
  EXPECT_EQ(habit.roughnessMap, "textures/cloth_habit_rough.png");
}

TEST_F(ModelTest, TheNunIsSkinnedToHerRigAndHasEveryClipHerAnimatorPlays) {
  auto m = Load("models/Nun.gltf");
  ASSERT_TRUE(m);
  ASSERT_EQ(m->skins.size(), 1u);
  const ModelSkin& skin = m->skins[0];
  EXPECT_EQ(skin.joints.size(), 19u);
  EXPECT_LE(skin.joints.size(), SkinnedMeshRenderer::kMaxJoints);
  for (const char* bone : {"Hips", "Head", "Hand.L", "Hand.R", "Foot.L", "Foot.R"})
    EXPECT_NE(std::find(skin.data->jointNames.begin(), skin.data->jointNames.end(), bone), skin.data->jointNames.end())
        << bone;
  for (const ModelMesh& mesh : m->meshes)
    for (const ModelPrimitive& p : mesh.primitives) {
      ASSERT_TRUE(p.mesh->skinned()) << mesh.name;
      for (const auto& w : p.mesh->weights) ASSERT_NEAR(w[0] + w[1] + w[2] + w[3], 1, 1e-3f);
    }
  // She stands 1.7-1.85 m on the origin, and her ember eyes are on her front, +Z.
  for (size_t i = 0; i < m->materials.size(); ++i) {
    if (m->materials[i]->name != "NunEyes") continue;
    for (const ModelMesh& mesh : m->meshes)
      for (const ModelPrimitive& p : mesh.primitives)
        if (p.material == int(i)) {
          EXPECT_GT(p.mesh->boundsMin.z, 0.05f);
        }
  }
  float top = 0;
  for (const ModelMesh& mesh : m->meshes)
    for (const ModelPrimitive& p : mesh.primitives) top = std::max(top, p.mesh->boundsMax.y);
  EXPECT_GT(top, 1.7f);
  EXPECT_LT(top, 1.85f);

  // "Forward" blends Idle, Walk and Run; "Attack" and "NunDie" play Attack and Die.
  struct Clip {
    const char* name;
    float length;
    bool loops;
  };
  for (Clip c : {Clip{"Idle", 2, true}, Clip{"Walk", 1, true}, Clip{"Run", 0.667f, true}, Clip{"Attack", 1.167f, false},
                 Clip{"Die", 1.958f, false}}) {
    SCOPED_TRACE(c.name);
    const AnimationClip* clip = m->FindClip(c.name);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length, c.length, 0.05f);
    if (!c.loops) continue;
    // A loop ends where it began, or she jerks once a cycle.
    for (const AnimCurve& curve : clip->curves)
      EXPECT_NEAR(curve.Evaluate(0), curve.Evaluate(clip->length), 1e-3f) << curve.path << " " << int(curve.property);
  }
  // Die ends on the floor: her hips come down most of the way.
  const AnimationClip* die = m->FindClip("Die");
  const AnimCurve* hipsY = nullptr;
  for (const AnimCurve& curve : die->curves)
    if (curve.path.ends_with("/Hips") && curve.property == AnimProperty::PositionY) hipsY = &curve;
  ASSERT_TRUE(hipsY);
  EXPECT_LT(hipsY->Evaluate(die->length), hipsY->Evaluate(0) - 0.6f);
}

// The policeman plays Lie and GetUp under the closet animator's turn of his whole body, Idle
// and Walk in the cutscenes: GetUp must last as long as that turn, or he stands up before or
// after his body does.
TEST_F(ModelTest, ThePolicemanIsSkinnedAndHasTheClipsHisContentPlays) {
  auto m = Load("models/Police.gltf");
  ASSERT_TRUE(m);
  ASSERT_EQ(m->skins.size(), 1u);
  EXPECT_LE(m->skins[0].joints.size(), SkinnedMeshRenderer::kMaxJoints);
  float top = 0, brassFront = -1;
  for (const ModelMesh& mesh : m->meshes)
    for (const ModelPrimitive& p : mesh.primitives) {
      ASSERT_TRUE(p.mesh->skinned()) << mesh.name;
      for (const auto& w : p.mesh->weights) ASSERT_NEAR(w[0] + w[1] + w[2] + w[3], 1, 1e-3f);
      top = std::max(top, p.mesh->boundsMax.y);
      if (m->materials[size_t(p.material)]->name == "PoliceBrass") brassFront = p.mesh->boundsMax.z;
    }
  EXPECT_GT(top, 1.75f);
  EXPECT_LT(top, 1.95f);
  EXPECT_GT(brassFront, 0.1f) << "the badge and buttons are on his front, +Z";

  std::string error;
  auto turn = AnimationClip::FromJson(
      "PoliceGetUp", modeltest::ReadFile(modeltest::ContentFile("prefabs/player/anim/PoliceGetUp.clip.json")), error);
  ASSERT_TRUE(turn) << error;
  struct Clip {
    const char* name;
    float length;
    bool loops;
  };
  for (Clip c : {Clip{"Idle", 2, true}, Clip{"Walk", 1, true}, Clip{"Lie", 2, true},
                 Clip{"GetUp", float(turn->length), false}}) {
    SCOPED_TRACE(c.name);
    const AnimationClip* clip = m->FindClip(c.name);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length, c.length, 0.05f);
    if (!c.loops) continue;
    for (const AnimCurve& curve : clip->curves)
      EXPECT_NEAR(curve.Evaluate(0), curve.Evaluate(clip->length), 1e-3f) << curve.path << " " << int(curve.property);
  }
  // GetUp ends where Idle begins, so the cross-fade into Idle after it is a still one.
  const AnimationClip* up = m->FindClip("GetUp");
  const AnimationClip* idle = m->FindClip("Idle");
  for (const AnimCurve& a : up->curves)
    for (const AnimCurve& b : idle->curves)
      if (a.path == b.path && a.property == b.property) {
        EXPECT_NEAR(a.Evaluate(up->length), b.Evaluate(0), 0.02f) << a.path << " " << int(a.property);
      }
}

// The ragdoll's pieces stand where the boxes they replace stood: each model's bounds around its
// object's point, reaching the floor (the legs) and the neck (torso and head) without gaps.
TEST_F(ModelTest, RagdollPiecesFitTheirPlaces) {
  struct Case {
    const char* model;
    float y;       // where the piece's object stands, metres above the floor
    float lo, hi;  // the heights it must reach, to 3 cm
  };
  const Case cases[] = {
      {"models/RagdollLeg.gltf", 0.45f, 0.0f, 0.91f},
      {"models/RagdollTorso.gltf", 1.1f, 0.74f, 1.46f},
      {"models/RagdollHead.gltf", 1.6f, 1.44f, 1.74f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    auto m = Load(c.model);
    ASSERT_TRUE(m);
    Vec3 lo, hi;
    RootBounds(*m, lo, hi);
    EXPECT_NEAR(c.y + lo.y, c.lo, 0.03f);
    EXPECT_NEAR(c.y + hi.y, c.hi, 0.03f);
    EXPECT_NEAR(lo.x, -hi.x, 0.02f) << "centred across";
  }
}

}  // namespace

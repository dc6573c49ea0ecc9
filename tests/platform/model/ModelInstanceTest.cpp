// A model in a world: the node tree as scene objects, skinned vertices following their joints
// under a clip, the animator's parameters choosing the model's clips, copies, and model paths
// in scenes.
#include <gtest/gtest.h>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/model/ModelInstance.h"
#include "platform/render/RenderScene.h"
#include "platform/scene/SceneValidator.h"
#include "tests/platform/model/ModelFixture.h"
#include "tests/support/VecExpect.h"

using namespace vesper;
using modeltest::AngleBetween;

namespace {

class ModelInstanceTest : public modeltest::ModelTest {
 protected:
  /// An object at `at` holding an instance of `model`, built as a scene load builds it.
  SceneObject& Place(const std::string& model, const Vec3& at = {}) {
    world.BeginBuild();
    SceneObject& obj = world.CreateObject("Model");
    obj.transform().SetLocalPosition(at);
    obj.AddComponent<ModelInstance>().model = Asset<ModelAsset>(model);
    world.EndBuild();
    return obj;
  }
  /// Index of the bar's vertex at `bind` (Vesper coordinates).
  static size_t VertexAt(const MeshData& mesh, const Vec3& bind) {
    for (size_t v = 0; v < mesh.positions.size(); ++v)
      if ((mesh.positions[v] - bind).Length() < 1e-5f) return v;
    ADD_FAILURE() << "no vertex at " << bind.x << ", " << bind.y << ", " << bind.z;
    return 0;
  }
  /// Where the bar's vertex first found at `bind` is in the world now.
  static Vec3 PosedVertex(SceneObject& bar, const Vec3& bind) {
    Transform* meshObj = bar.transform().Find("Armature/BarMesh");
    auto* r = meshObj ? meshObj->object().GetComponent<SkinnedMeshRenderer>() : nullptr;
    if (!r || !r->mesh.Get()) return ADD_FAILURE() << "no skinned renderer", Vec3{};
    std::vector<Mat4> palette;
    EXPECT_TRUE(r->ComputePalette(palette));
    EXPECT_EQ(palette.size(), 2u);
    const MeshData& mesh = *r->mesh.Get();
    return meshObj->TransformPoint(SkinnedPosition(mesh, palette, VertexAt(mesh, bind)));
  }

  World world;
};

TEST_F(ModelInstanceTest, BuildsTheNodeTreeWithARendererPerPrimitive) {
  SceneObject& obj = Place("models/Props.gltf", {0, 0, 5});
  Transform& root = obj.transform();
  ASSERT_EQ(root.childCount(), 1);
  Transform* table = root.Find("Table");
  Transform* bulb = root.Find("Table/Lamp/Bulb");
  ASSERT_TRUE(table && bulb);
  // Lamp: mirrored (-0.3, 0.79, 0), scale 2; the bulb 0.3 above it, so 0.6 in the table's space.
  test::ExpectNear(bulb->position(), {-1.3f, 1.39f, 7});
  // Two primitives: one child each; the lamp's one primitive draws on the lamp itself.
  auto* top = table->Find("Primitive0") ? table->Find("Primitive0")->object().GetComponent<MeshRenderer>() : nullptr;
  auto* legs = table->Find("Primitive1") ? table->Find("Primitive1")->object().GetComponent<MeshRenderer>() : nullptr;
  auto* lamp = table->Find("Lamp")->object().GetComponent<MeshRenderer>();
  ASSERT_TRUE(top && legs && lamp);
  EXPECT_EQ(top->mesh.path(), "models/Props.gltf#mesh/0/0");
  ASSERT_TRUE(top->sharedMaterial() && legs->sharedMaterial() && lamp->sharedMaterial());
  EXPECT_EQ(top->sharedMaterial()->name, "Wood");
  EXPECT_EQ(legs->sharedMaterial()->name, "Metal");
  EXPECT_EQ(lamp->sharedMaterial()->name, "Glow");
  ASSERT_TRUE(legs->mesh.Get());
  EXPECT_EQ(legs->mesh->triangleCount(), 48u);
  EXPECT_EQ(obj.GetComponent<ModelInstance>()->NodeObject(2).Get(), &bulb->object());

  RenderScene scene(world);
  ASSERT_EQ(scene.meshes().size(), 3u);
  for (const auto& item : scene.meshes()) EXPECT_TRUE(item.mesh && item.material);
}

// A vertex 1 m up the bar is weighted half to Root and half to Tip. Bend turns Tip 90 degrees
// about the file's +Z (Vesper's -Z): in the file the vertex (0.1, 1, 0.1) goes half to
// (0, 1.1, 0.1), so it lands at (0.05, 1.05, 0.1), which mirrored is (-0.05, 1.05, 0.1).
TEST_F(ModelInstanceTest, ASkinnedVertexLandsBetweenItsTwoJointsAfterAClipSample) {
  SceneObject& bar = Place("models/Bar.gltf", {3, 0, 0});
  test::ExpectNear(PosedVertex(bar, {-0.1f, 1, 0.1f}), {2.9f, 1, 0.1f});  // bind pose
  auto clip = AssetCache::Load<AnimationClip>("models/Bar.gltf#Bend");
  ASSERT_TRUE(clip);
  Pose pose;
  pose.Sample(*clip, bar, 1.0);
  pose.Apply();
  test::ExpectNear(PosedVertex(bar, {-0.1f, 1, 0.1f}), {3 - 0.05f, 1.05f, 0.1f});
  // The top follows Tip alone: (0.1, 2, 0.1) turns to (-1, 1.1, 0.1) in the file.
  test::ExpectNear(PosedVertex(bar, {-0.1f, 2, 0.1f}), {3 + 1, 1.1f, 0.1f});
  // Halfway, 45 degrees.
  pose.Clear();
  pose.Sample(*clip, bar, 0.5);
  pose.Apply();
  const float s = std::sqrt(0.5f);
  Vec3 tipPart{-(0.1f * s - 1 * s), 1 + 0.1f * s + 1 * s, 0.1f};  // (0.1, 1) turned 45 degrees, mirrored
  test::ExpectNear(PosedVertex(bar, {-0.1f, 2, 0.1f}), Vec3{3, 0, 0} + tipPart);
}

TEST_F(ModelInstanceTest, AnimatorParametersPlayTheModelsWalkAttackAndDeath) {
  SceneObject& bar = Place("models/Bar.gltf");
  world.BeginBuild();
  auto& animator = bar.AddComponent<Animator>();
  animator.controller = Asset<AnimatorController>("models/Bar.controller.json");
  world.EndBuild();
  Transform* root = bar.transform().Find("Armature/Root");
  Transform* tip = bar.transform().Find("Armature/Root/Tip");
  ASSERT_TRUE(root && tip);
  constexpr float kDt = 1.0f / 64;
  auto run = [&](float seconds) {
    for (int i = 0; i < int(seconds / kDt + 0.5f); ++i) world.Step(kDt);
  };
  run(0.25f);
  EXPECT_TRUE(animator.IsInState("Idle"));
  EXPECT_LT(AngleBetween(root->localRotation(), Quat{}), 0.01f);

  animator.SetFloat("Speed", 1);
  run(0.5f);  // Walk: the sway reaches its far end halfway through a pass
  EXPECT_TRUE(animator.IsInState("Walk"));
  EXPECT_LT(AngleBetween(root->localRotation(), Quat::AngleAxis(12, Vec3::Right())), 1.0f);

  animator.SetFloat("Speed", 0);
  animator.SetTrigger("Attack");
  run(0.2f);  // Attack's peak: Tip 70 degrees round (give or take a frame of the swing)
  EXPECT_TRUE(animator.IsInState("Attack"));
  EXPECT_LT(AngleBetween(tip->localRotation(), Quat::AngleAxis(-70, Vec3::Forward())), 6.0f);
  run(0.6f);
  EXPECT_TRUE(animator.IsInState("Idle"));

  animator.SetBool("Dead", true);
  run(1.5f);  // Death holds its last key: Root lies along -X, Tip shrunk by the step key
  EXPECT_TRUE(animator.IsInState("Death"));
  test::ExpectNear(tip->position(), {-1, 0, 0}, 1e-3f);
  test::ExpectNear(tip->localScale(), {0.5f, 0.5f, 0.5f});
}

TEST_F(ModelInstanceTest, ACopyKeepsOneTreeWithItsOwnBones) {
  SceneObject& bar = Place("models/Bar.gltf");
  SceneObject& copy = world.Instantiate(bar);
  world.Step(0.01f);
  ASSERT_EQ(copy.transform().childCount(), 1);
  Transform* meshObj = copy.transform().Find("Armature/BarMesh");
  ASSERT_TRUE(meshObj);
  auto* r = meshObj->object().GetComponent<SkinnedMeshRenderer>();
  ASSERT_TRUE(r);
  ASSERT_EQ(r->bones.size(), 2u);
  EXPECT_EQ(r->bones[1].Get(), &copy.transform().Find("Armature/Root/Tip")->object());
  EXPECT_EQ(copy.GetComponent<ModelInstance>()->NodeObject(2).Get(), r->bones[1].Get());
}

TEST_F(ModelInstanceTest, PartPathsThatNameNothingSayWhat) {
  struct Case {
    const char* path;
    const char* reason;
  };
  for (Case c : {Case{"models/Bar.gltf#Run", "has no clip \"Run\" (it has: Bend, Walk, Attack, Death)"},
                 Case{"models/Bar.gltf#Walk@bounce", "@once, @loop or @clamp"},
                 Case{"models/Missing.gltf#Walk", "cannot open"}}) {
    std::string error;
    EXPECT_FALSE(AssetCache::Load<AnimationClip>(c.path, &error)) << c.path;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(AssetCache::Load<MeshData>("models/Bar.gltf#mesh/0/3", &error));
  EXPECT_NE(error.find("has no mesh 0 primitive 3"), std::string::npos) << error;
  EXPECT_FALSE(AssetCache::Load<Material>("models/Bar.gltf#material/x", &error));
  EXPECT_NE(error.find("has no part \"material/x\""), std::string::npos) << error;
  auto loop = AssetCache::Load<AnimationClip>("models/Bar.gltf#Walk@loop");
  ASSERT_TRUE(loop);
  EXPECT_TRUE(loop->loops());
  EXPECT_FALSE(AssetCache::Load<AnimationClip>("models/Bar.gltf#Walk")->loops());
  // Meshes named by file path still load as before.
  EXPECT_TRUE(AssetCache::Load<MeshData>("box"));
}

TEST_F(ModelInstanceTest, ValidateNamesAModelThatIsNotThere) {
  const std::string scene = Scratch() + "/Models.json";
  std::ofstream(scene) << R"({"objects": [
    {"name": "Bar", "components": [{"type": "ModelInstance", "fields": {"model": "models/Bar.glb"}}]},
    {"name": "Gone", "components": [{"type": "ModelInstance", "fields": {"model": "models/Gone.gltf"}}]},
    {"name": "Unset", "components": [{"type": "ModelInstance"}]}
  ]})";
  std::vector<std::string> found;
  for (const SceneIssue& i : ValidateScene(scene, false)) found.push_back(i.Format());
  ASSERT_EQ(found.size(), 2u) << ::testing::PrintToString(found);
  EXPECT_NE(found[0].find("model \"models/Gone.gltf\" does not exist"), std::string::npos) << found[0];
  EXPECT_NE(found[1].find("\"model\" is not set"), std::string::npos) << found[1];
}

}  // namespace

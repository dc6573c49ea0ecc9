// Skinned meshes bend on the GPU: the test bar (two joints, content/models/Bar.gltf) posed by a
// frame of its Bend clip shows, and casts, a different shape from its bind pose.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/World.h"
#include "platform/model/ModelInstance.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "tests/app/window/GlTestSupport.h"

using namespace vesper;
using testkit::PixelAt;

namespace {

class GlSkinning : public testkit::GlRendererFixture {
 protected:
  // A camera 2.5 m in front of the bar (which stands 2 m tall at the origin), looking along +Z.
  struct Stage {
    World world;
    Camera* camera = nullptr;
    SceneObject* bar = nullptr;
  };
  static void Build(Stage& s) {
    s.world.BeginBuild();
    SceneObject& eye = s.world.CreateObject("eye");
    eye.transform().SetPosition({0, 1, -2.5f});
    s.camera = &eye.AddComponent<Camera>();
    s.camera->clearColor = {0, 0, 0, 1};
    s.bar = &s.world.CreateObject("bar");
    s.bar->AddComponent<ModelInstance>().model = Asset<ModelAsset>("models/Bar.gltf");
    s.world.EndBuild();
  }
  /// Bend turns the bar's upper joint 90 degrees over one second: at 1 s the top half lies
  /// level, toward +X (the right of the picture).
  static void Bend(Stage& s, double time) {
    auto clip = AssetCache::Load<AnimationClip>("models/Bar.gltf#Bend");
    ASSERT_TRUE(clip);
    Pose pose;
    pose.Sample(*clip, *s.bar, time);
    pose.Apply();
  }
  /// The picture's pixel (y up) where the camera sees world point `p`.
  static void PixelOf(const Stage& s, const Vec3& p, int& x, int& y) {
    Mat4 vp = s.camera->ProjectionMatrix(float(kW) / float(kH)) * s.camera->WorldToCameraMatrix();
    const float* m = vp.m;
    float cx = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float cy = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float cw = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    x = int((cx / cw * 0.5f + 0.5f) * kW);
    y = int((cy / cw * 0.5f + 0.5f) * kH);
  }
  int LumaAt(const std::vector<uint8_t>& px, const Stage& s, const Vec3& p) {
    int x = 0, y = 0;
    PixelOf(s, p, x, y);
    EXPECT_TRUE(x >= 0 && x < kW && y >= 0 && y < kH)
        << "(" << p.x << ", " << p.y << ", " << p.z << ") is off the picture";
    if (x < 0 || x >= kW || y < 0 || y >= kH) return -1;
    return PixelAt(px, kW, x, y).Luma();
  }
};

}  // namespace

// Lit by the camera's flashlight against the black clear colour: where the upper half stands at
// rest is bar, and where it lies once bent is empty, then the other way round. A renderer that
// ignored the pose would see the same picture twice.
TEST_F(GlSkinning, ABentJointMovesTheUpperHalfOfTheMesh) {
  Stage s;
  Build(s);
  const Vec3 upright{0, 1.8f, 0}, level{0.75f, 1.05f, 0}, foot{0, 0.4f, 0};
  auto rest = Draw(s.world);
  const int bar = LumaAt(rest, s, upright);
  EXPECT_GT(bar, 20);
  EXPECT_LT(LumaAt(rest, s, level), bar / 4);
  const int footAtRest = LumaAt(rest, s, foot);
  EXPECT_GT(footAtRest, 20);

  Bend(s, 1.0);
  auto bent = Draw(s.world);
  EXPECT_LT(LumaAt(bent, s, upright), bar / 4);
  EXPECT_GT(LumaAt(bent, s, level), bar / 2);
  // The lower joint does not move: its half looks the same.
  EXPECT_NEAR(LumaAt(bent, s, foot), footAtRest, 8);
}

// A spot light from the left and above throws the bar's shadow onto a wall behind it. Where the
// upper half's shadow falls at rest is dark; once bent, the shadow pass draws the pose too and
// that patch of wall is lit.
TEST_F(GlSkinning, TheShadowFollowsThePose) {
  Stage s;
  Build(s);
  renderer_->look().flashlight = false;
  s.world.BeginBuild();
  SceneObject& wall = s.world.CreateObject("wall");
  wall.transform().SetPosition({0, 1, 1.05f});
  wall.transform().SetLocalScale({6, 4, 0.1f});
  wall.AddComponent<MeshRenderer>().SetMaterial(MaterialRef(std::make_shared<Material>()));
  SceneObject& lamp = s.world.CreateObject("lamp");
  const Vec3 at{-1, 1.5f, -2};
  lamp.transform().SetPosition(at);
  lamp.transform().LookAt({0.2f, 1.2f, 1});
  Light& light = lamp.AddComponent<Light>();
  light.type = LightType::Spot;
  light.spotAngle = 70;
  light.range = 12;
  light.intensity = 3;
  light.shadows = true;
  s.world.EndBuild();
  // The upper half's shadow on the wall's face (z = 1): from the light through (0, 1.8, 0).
  const Vec3 top{0, 1.8f, 0};
  const float t = (1 - at.z) / (top.z - at.z);
  const Vec3 shadow = at + (top - at) * t;
  // Beside it, a patch of wall no pose shadows.
  const Vec3 open = shadow + Vec3{0, 0.45f, 0};

  auto rest = Draw(s.world);
  int lit = LumaAt(rest, s, open);
  EXPECT_GT(lit, 40);
  EXPECT_LT(LumaAt(rest, s, shadow), lit / 2);

  Bend(s, 1.0);
  auto bent = Draw(s.world);
  EXPECT_GT(LumaAt(bent, s, shadow), lit * 3 / 4);
}

// The renderer's picture, read back from an offscreen OpenGL context: lighting (lamps, the
// flashlight, dissolving materials), the screen pass and the UI on top.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/window/Renderer.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/app/window/GlTestSupport.h"
#include "tests/platform/ui/UiTestKit.h"

using namespace vesper;
using testkit::PixelAt;

namespace {

class GlRenderer : public testkit::GlRendererFixture {};

// A camera at eye height looking down +Z at a white box 3 m away, with a lamp between them.
struct Room {
  World world;
  Camera* camera;
  Light* lamp;
  Material* boxMaterial;
  Room() {
    SceneObject& eye = world.CreateObject("eye");
    eye.transform().SetPosition({0, 1, 0});
    camera = &eye.AddComponent<Camera>();
    camera->clearColor = {0.02f, 0.02f, 0.03f, 1};
    SceneObject& box = world.CreateObject("box");
    box.transform().SetPosition({0, 1, 3});
    auto& mr = box.AddComponent<MeshRenderer>();
    auto mat = std::make_shared<Material>();
    boxMaterial = mat.get();
    mr.SetMaterial(MaterialRef(mat));
    SceneObject& light = world.CreateObject("lamp");
    light.transform().SetPosition({0, 1.2f, 1.2f});
    lamp = &light.AddComponent<Light>();
    lamp->intensity = 2;
    lamp->range = 5;
  }
};

}  // namespace

TEST_F(GlRenderer, LightsFlashlightAndDissolveDecideWhatTheBoxShows) {
  struct Case {
    const char* name;
    bool lamp, flashlight;
    float dissolve;
    int minLuma, maxLuma;  // of the middle of the picture
  } cases[] = {
      {"lit by the lamp", true, false, 0, 90, 255},
      {"only the dark ambient", false, false, 0, 0, 30},
      {"the flashlight on the camera", false, true, 0, 90, 255},
      {"dissolved away to the clear colour", true, false, 1, 0, 12},
  };
  for (const Case& c : cases) {
    Room room;
    room.lamp->SetEnabled(c.lamp);
    room.boxMaterial->SetFloat("_DissolveAmount", c.dissolve);
    renderer_->look().flashlight = c.flashlight;
    auto px = Draw(room.world);
    int luma = PixelAt(px, kW, kW / 2, kH / 2).Luma();
    EXPECT_GE(luma, c.minLuma) << c.name;
    EXPECT_LE(luma, c.maxLuma) << c.name;
  }
}

TEST_F(GlRenderer, VignetteDarkensTheCornersOnly) {
  Room room;
  renderer_->look().flashlight = false;
  // A glowing wall that fills the view.
  room.world.FindObject("box")->transform().SetLocalScale({40, 40, 1});
  room.boxMaterial->emissionColor = Color::White();
  auto& volume = room.camera->object().AddComponent<PostProcessVolume>();
  volume.profile()->vignette = VignetteSettings{true, 0, Color::Black(), 0.4f};

  auto plain = Draw(room.world);
  EXPECT_GT(PixelAt(plain, kW, 2, 2).Luma(), 200);
  volume.profile()->vignette->intensity = 1;
  auto dark = Draw(room.world);
  EXPECT_LT(PixelAt(dark, kW, 2, 2).Luma(), 40);
  EXPECT_GT(PixelAt(dark, kW, kW / 2, kH / 2).Luma(), 200);
  // The volume's weight scales it away.
  volume.weight = 0;
  EXPECT_GT(PixelAt(Draw(room.world), kW, 2, 2).Luma(), 200);
}

TEST_F(GlRenderer, ChromaticAberrationSplitsColoursAtEdges) {
  Room room;
  renderer_->look().flashlight = false;
  // A glowing white post off to the right of the middle, on black.
  SceneObject* post = room.world.FindObject("box");
  post->transform().SetPosition({1.5f, 1, 5});
  post->transform().SetLocalScale({1, 40, 1});
  room.boxMaterial->emissionColor = Color::White();
  room.camera->clearColor = Color::Black();
  auto& volume = room.camera->object().AddComponent<PostProcessVolume>();
  volume.profile()->chromaticAberration = ChromaticAberrationSettings{true, 0};

  auto widestSplit = [&] {
    auto px = Draw(room.world);
    int most = 0;
    for (int x = 0; x < kW; ++x) {
      testkit::Rgb p = PixelAt(px, kW, x, kH / 2);
      most = std::max(most, std::abs(p.r - p.b));
    }
    return most;
  };
  EXPECT_LT(widestSplit(), 10) << "white stays white without the effect";
  volume.profile()->chromaticAberration->intensity = 1;
  EXPECT_GT(widestSplit(), 60) << "red and blue part at the post's edges";
}

TEST_F(GlRenderer, UiImagesFillsMasksAndLabelsDrawOnTop) {
  testkit::UiScene ui;
  ui.world.System<UiSystem>().SetScreenSize({float(kW), float(kH)});
  ui.Panel("red", {10, 10}, {40, 30}).GetComponent<Image>()->color = {1, 0, 0, 1};
  auto* half = ui.Panel("half", {60, 10}, {40, 20}).GetComponent<Image>();
  half->color = {0, 0, 1, 1};
  half->type = ImageType::Filled;
  half->fillAmount(0.5f);
  SceneObject& mask = ui.Element("mask", {110, 10}, {20, 20});
  mask.AddComponent<RectMask>();
  ui.Panel("wide", {0, 0}, {80, 20}, &mask).GetComponent<Image>()->color = {0, 1, 0, 1};
  SceneObject& label = ui.Element("label", {10, 80}, {200, 40});
  auto& text = label.AddComponent<Text>();
  text.text = "Find the key";
  text.fontSize = 24;
  text.color = Color::White();
  ui.Step();

  auto px = Draw(ui.world);
  EXPECT_EQ(PixelAt(px, kW, 30, 25).r, 255);
  EXPECT_EQ(PixelAt(px, kW, 65, 20).b, 255) << "the filled half";
  EXPECT_LT(PixelAt(px, kW, 95, 20).b, 50) << "the empty half";
  EXPECT_EQ(PixelAt(px, kW, 120, 20).g, 255) << "inside the mask";
  EXPECT_LT(PixelAt(px, kW, 160, 20).g, 50) << "clipped by the mask";
  int lit = 0;
  for (int y = 80; y < 120; ++y)
    for (int x = 10; x < 210; ++x) lit += PixelAt(px, kW, x, y).Luma() > 128;
  EXPECT_GT(lit, 100) << "the label's glyphs";
  EXPECT_LT(lit, 200 * 40 / 2) << "glyphs, not a filled box";
}

namespace {
// Where a world point lands in the fixture's picture, for `camera`.
std::pair<int, int> PixelOf(const Camera& camera, const Vec3& p, int w, int h) {
  Mat4 vp = camera.ProjectionMatrix(float(w) / float(h)) * camera.WorldToCameraMatrix();
  float x = vp.m[0] * p.x + vp.m[4] * p.y + vp.m[8] * p.z + vp.m[12];
  float y = vp.m[1] * p.x + vp.m[5] * p.y + vp.m[9] * p.z + vp.m[13];
  float cw = vp.m[3] * p.x + vp.m[7] * p.y + vp.m[11] * p.z + vp.m[15];
  return {int((x / cw * 0.5f + 0.5f) * float(w)), int((y / cw * 0.5f + 0.5f) * float(h))};
}

// The mean luma of the 5 x 5 pixels around (x, y).
int LumaAround(const std::vector<uint8_t>& px, int w, std::pair<int, int> at) {
  int sum = 0;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) sum += PixelAt(px, w, at.first + dx, at.second + dy).Luma();
  return sum / 25;
}
}  // namespace

// The test scene: a spot light marked to cast shadows shines past a crate onto a textured wall.
TEST_F(GlRenderer, RenderTestSceneShowsATexturedWallAndTheCratesShadow) {
  SceneManager::SetSceneFolder(VESPER_SOURCE_DIR "/content/scenes");
  World world;
  std::string error;
  ASSERT_TRUE(world.System<SceneManager>().LoadNow("RenderTest", &error)) << error;
  renderer_->look().flashlight = false;  // the spot alone, so only its shadow falls
  Camera* camera = Camera::Main(world);
  ASSERT_NE(camera, nullptr);
  auto px = Draw(world);
  // The wall's face is at z = 3.9; the spot at x 0.9 throws the crate's shadow straight back.
  int shadowed = LumaAround(px, kW, PixelOf(*camera, {0.5f, 1.2f, 3.89f}, kW, kH));
  int lit = LumaAround(px, kW, PixelOf(*camera, {-0.4f, 1.2f, 3.89f}, kW, kH));
  EXPECT_GT(lit, 60);
  EXPECT_LT(shadowed * 2, lit) << "shadowed " << shadowed << ", lit " << lit;

  // The plaster's albedo and normal maps: lit wall pixels in a row are far from one flat colour.
  auto [x0, y0] = PixelOf(*camera, {-1.6f, 1.6f, 3.89f}, kW, kH);
  int lo = 255, hi = 0;
  for (int x = x0; x < x0 + 30; ++x) {
    int l = PixelAt(px, kW, x, y0).Luma();
    lo = std::min(lo, l);
    hi = std::max(hi, l);
  }
  EXPECT_GT(hi - lo, 12) << "a flat wall: " << lo << ".." << hi;

  // Turning the light's shadows off lights the same spot.
  for (Light* l : world.FindComponents<Light>()) l->shadows = false;
  auto open = Draw(world);
  EXPECT_GT(LumaAround(open, kW, PixelOf(*camera, {0.5f, 1.2f, 3.89f}, kW, kH)), lit / 2);
}

// A bare bulb marked to cast shadows: the box between it and the wall leaves a dark patch on the
// wall (the point shadow's cube), where the same bulb unmarked lights the wall evenly.
TEST_F(GlRenderer, APointLightMarkedForShadowsCastsTheBoxsShadow) {
  renderer_->look().flashlight = false;
  World world;
  SceneObject& eye = world.CreateObject("eye");
  eye.transform().SetPosition({0, 1, -2.5f});
  Camera& camera = eye.AddComponent<Camera>();
  camera.clearColor = Color::Black();
  auto grey = MaterialRef(std::make_shared<Material>());
  auto add = [&](const char* name, Vec3 at, Vec3 size) {
    SceneObject& o = world.CreateObject(name);
    o.transform().SetPosition(at);
    o.transform().SetLocalScale(size);
    o.AddComponent<MeshRenderer>().SetMaterial(grey);
  };
  add("wall", {0, 1.5f, 1.5f}, {8, 4, 0.1f});  // its face at z = 1.45
  add("floor", {0, -0.05f, 0}, {8, 0.1f, 8});
  add("box", {0, 1, 0.5f}, {0.4f, 0.4f, 0.4f});
  SceneObject& bulb = world.CreateObject("bulb");
  const Vec3 at{-0.6f, 1.5f, -0.5f};
  bulb.transform().SetPosition(at);
  Light& light = bulb.AddComponent<Light>();
  light.range = 8;
  light.intensity = 1.2f;
  light.shadows = true;
  // The box's centre seen from the bulb lands on the wall here; beside it, above the box's
  // reach, the wall is open to the bulb at much the same distance.
  const Vec3 centre{0, 1, 0.5f};
  const Vec3 behind = at + (centre - at) * ((1.44f - at.z) / (centre.z - at.z));
  const Vec3 beside{behind.x, 1.6f, 1.44f};

  auto marked = Draw(world);
  const int lit = LumaAround(marked, kW, PixelOf(camera, beside, kW, kH));
  const int dark = LumaAround(marked, kW, PixelOf(camera, behind, kW, kH));
  EXPECT_GT(lit, 40);
  EXPECT_LT(dark * 3, lit) << "behind the box " << dark << ", beside it " << lit;

  light.shadows = false;
  auto unmarked = Draw(world);
  EXPECT_GT(LumaAround(unmarked, kW, PixelOf(camera, behind, kW, kH)) * 4, lit * 3);
}

// A shadow view that has not changed is kept from the frame before, not drawn again; once a
// caster moves, its shadow moves with it, for a spot light's tile and for the point light's cube.
TEST_F(GlRenderer, AKeptShadowFollowsItsCasterWhenItMoves) {
  renderer_->look().flashlight = false;
  for (LightType type : {LightType::Spot, LightType::Point}) {
    SCOPED_TRACE(type == LightType::Spot ? "spot" : "point");
    World world;
    SceneObject& eye = world.CreateObject("eye");
    eye.transform().SetPosition({0, 1, -2.5f});
    Camera& camera = eye.AddComponent<Camera>();
    camera.clearColor = Color::Black();
    auto grey = MaterialRef(std::make_shared<Material>());
    auto add = [&](const char* name, Vec3 at, Vec3 size) -> SceneObject& {
      SceneObject& o = world.CreateObject(name);
      o.transform().SetPosition(at);
      o.transform().SetLocalScale(size);
      o.AddComponent<MeshRenderer>().SetMaterial(grey);
      return o;
    };
    add("wall", {0, 1.5f, 1.5f}, {8, 4, 0.1f});  // its face at z = 1.45
    SceneObject& box = add("box", {0, 1, 0.5f}, {0.4f, 0.4f, 0.4f});
    SceneObject& lamp = world.CreateObject("lamp");
    const Vec3 at{-0.6f, 1.5f, -0.5f};
    lamp.transform().SetPosition(at);
    lamp.transform().SetLocalEulerAngles({0, 20, 0});
    Light& light = lamp.AddComponent<Light>();
    light.type = type;
    light.spotAngle = 140;
    light.range = 8;
    light.intensity = 1.2f;
    light.shadows = true;
    // Behind the box's centre from the lamp, on the wall, and the same once it has moved 0.8 m.
    auto onWall = [&](Vec3 centre) { return at + (centre - at) * ((1.44f - at.z) / (centre.z - at.z)); };
    const Vec3 behind = onWall({0, 1, 0.5f}), moved = onWall({0.8f, 1, 0.5f});
    auto draw = [&](int* drawCalls) {
      *drawCalls = renderer_->Render(world, kW, kH).drawCalls;
      return app::ReadPixels(kW, kH);
    };
    int first = 0, again = 0, after = 0;
    auto before = draw(&first);
    auto kept = draw(&again);
    EXPECT_LT(again, first) << "an unchanged shadow view is drawn again";
    const int lit = LumaAround(before, kW, PixelOf(camera, moved, kW, kH));
    EXPECT_LT(LumaAround(kept, kW, PixelOf(camera, behind, kW, kH)) * 3, lit);

    box.transform().SetPosition({0.8f, 1, 0.5f});
    auto now = draw(&after);
    EXPECT_GT(after, again) << "the moved caster's view is not drawn again";
    EXPECT_LT(LumaAround(now, kW, PixelOf(camera, moved, kW, kH)) * 3, lit) << "the shadow stayed behind";
    EXPECT_GT(LumaAround(now, kW, PixelOf(camera, behind, kW, kH)) * 4, lit * 3);
  }
}

// A material naming an image that is not there draws a loud checker, logged once.
TEST_F(GlRenderer, MissingTextureDrawsAMagentaChecker) {
  Room room;
  renderer_->look().flashlight = false;
  room.world.FindObject("box")->transform().SetLocalScale({40, 40, 1});
  room.boxMaterial->texture = "textures/not_there.png";
  Log::Clear();
  auto px = Draw(room.world);
  Draw(room.world);
  int magenta = 0, black = 0;
  for (int x = 0; x < kW; ++x) {
    testkit::Rgb p = PixelAt(px, kW, x, kH / 2);
    magenta += p.r > 60 && p.b > 60 && p.g * 2 < p.r;
    black += p.Luma() < 20;
  }
  EXPECT_GT(magenta, kW / 8);
  EXPECT_GT(black, kW / 8);
  int warnings = 0;
  for (const LogLine& l : Log::Lines()) warnings += l.text.find("textures/not_there.png") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

// High quality smooths edges with MSAA; low quality drops shadows (and MSAA) for weak devices.
TEST_F(GlRenderer, QualityDecidesMsaaAndShadows) {
  renderer_->look().costlyOnSoftware = true;  // MSAA even on a software rasteriser
  renderer_->look().bloomIntensity = 0;
  renderer_->look().grain = 0;
  renderer_->look().flashlight = false;
  Room room;
  // A glowing slab tipped 30 degrees: its edges cross pixels part way.
  SceneObject* box = room.world.FindObject("box");
  box->transform().SetLocalScale({1.5f, 1.5f, 0.2f});
  box->transform().SetLocalEulerAngles({0, 0, 30});
  room.lamp->SetEnabled(false);
  room.boxMaterial->color = Color::Black();
  room.boxMaterial->emissionColor = {0.5f, 0.5f, 0.5f, 1};
  room.camera->clearColor = Color::Black();
  // Pixels part way between the slab's grey and the black around it.
  auto blended = [&] {
    auto px = Draw(room.world);
    int full = PixelAt(px, kW, kW / 2, kH / 2).Luma(), n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        int l = PixelAt(px, kW, x, y).Luma();
        n += l > 15 && l < full - 15;
      }
    return n;
  };
  int smooth = blended();
  renderer_->SetQuality(app::RenderQuality::Low);
  int jagged = blended();
  EXPECT_GT(smooth, 60);
  EXPECT_LT(jagged * 4, smooth) << "MSAA " << smooth << " vs none " << jagged;

  SceneManager::SetSceneFolder(VESPER_SOURCE_DIR "/content/scenes");
  World world;
  std::string error;
  ASSERT_TRUE(world.System<SceneManager>().LoadNow("RenderTest", &error)) << error;
  Camera* camera = Camera::Main(world);
  ASSERT_NE(camera, nullptr);
  auto px = Draw(world);
  int behind = LumaAround(px, kW, PixelOf(*camera, {0.5f, 1.2f, 3.89f}, kW, kH));
  int beside = LumaAround(px, kW, PixelOf(*camera, {-0.4f, 1.2f, 3.89f}, kW, kH));
  EXPECT_GT(behind * 2, beside) << "no shadow maps at low quality";
}

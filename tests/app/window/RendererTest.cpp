// The renderer's picture, read back from an offscreen OpenGL context: lighting (lamps, the
// flashlight, dissolving materials), the screen pass and the UI on top.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/window/Renderer.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessVolume.h"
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

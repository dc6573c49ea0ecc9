// The renderer's unlit world pass: sprites, text meshes and particles drawn where they are.
// (Apart from RendererTest because the world's text meshes and the UI's labels cannot share a
// file.)
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "tests/app/window/GlTestSupport.h"

using namespace vesper;

namespace {
class GlRendererWorld : public testkit::GlRendererFixture {};
}  // namespace

TEST_F(GlRendererWorld, SpritesTextMeshesAndParticlesShowInFrontOfTheCamera) {
  struct Case {
    const char* name;
    std::function<void(World&, SceneObject&)> make;  // the thing, on an object 2 m ahead
    int minPixels, maxPixels;                        // lit pixels in the middle half
  } cases[] = {
      {"a sprite",
       [](World&, SceneObject& o) {
         o.transform().SetLocalScale({4, 4, 4});
         o.AddComponent<SpriteRenderer>().sprite = Asset<Sprite>("sprites/trail_dot.png");
       },
       40, 20000},
      {"a text mesh",
       [](World&, SceneObject& o) {
         auto& t = o.AddComponent<TextMesh>();
         t.text = "13";
         t.characterSize = 0.6f;
       },
       40, 4000},
      {"particles",
       [](World& w, SceneObject& o) {
         auto& p = o.AddComponent<ParticleSystem>();
         p.startSpeed = 0;
         p.startSize = 0.2f;
         p.fadeOut = false;
         for (int i = 0; i < 10; ++i) w.Step(1.0f / 60);
       },
       40, 20000},
      {"nothing", [](World&, SceneObject&) {}, 0, 0},
  };
  renderer_->look().flashlight = false;
  for (const Case& c : cases) {
    World world;
    SceneObject& eye = world.CreateObject("eye");
    eye.AddComponent<Camera>().clearColor = Color::Black();
    SceneObject& thing = world.CreateObject("thing");
    thing.transform().SetPosition({0, 0, 2});
    c.make(world, thing);
    auto px = Draw(world);
    int lit = 0;
    for (int y = kH / 4; y < kH * 3 / 4; ++y)
      for (int x = kW / 4; x < kW * 3 / 4; ++x) lit += testkit::PixelAt(px, kW, x, y).Luma() > 60;
    EXPECT_GE(lit, c.minPixels) << c.name;
    EXPECT_LE(lit, c.maxPixels) << c.name;
  }
}

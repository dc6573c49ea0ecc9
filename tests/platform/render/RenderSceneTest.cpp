// What the window is given to draw, and the camera's screen-effect settings.
#include <gtest/gtest.h>

#include "platform/core/Asset.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/RenderScene.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

using namespace vesper;

// Builds small worlds and checks the lists RenderScene gathers from them, then the screen-effect
// profiles that cameras use. RenderScene reads the world in its constructor, so the objects are
// all set up first, and its entries point back at the world's own components. The volume test
// shows edits going to a private copy of an authored profile and being limited when the amounts
// are read. The last two tests parse profiles from text, once with valid effects and once with
// errors that must name the key.
TEST(RenderScene, ListsWhatIsShownWithWorldPoses) {
  AssetCache::SetContentRoot(VESPER_SOURCE_DIR "/content");
  World w;
  SceneObject& house = w.CreateObject("house");
  house.transform().SetPosition({10, 0, 0});
  SceneObject& wall = w.CreateObject("wall", &house.transform());
  // The wall is 1 up inside a house standing at x = 10, so its world position must come out as
  // (10, 1, 0).
  wall.transform().SetLocalPosition({0, 1, 0});
  auto& mr = wall.AddComponent<MeshRenderer>();
  mr.SetSharedMaterial(MaterialRef("materials/Wall.mat.json"));
  SceneObject& lamp = w.CreateObject("lamp", &house.transform());
  lamp.AddComponent<Light>().intensity = 5;
  lamp.AddComponent<ParticleSystem>();
  SceneObject& off = w.CreateObject("off");
  // Here only the component is disabled. The hidden object below is inactive as a whole, and both
  // ways must keep things out of the lists.
  off.AddComponent<Light>().SetEnabled(false);
  SceneObject& hidden = w.CreateObject("hidden", &house.transform());
  hidden.AddComponent<MeshRenderer>();
  hidden.AddComponent<TextMesh>();
  hidden.SetActive(false);
  SceneObject& label = w.CreateObject("label");
  label.AddComponent<TextMesh>().text = "3";
  auto& back = label.AddComponent<SpriteRenderer>();
  // The sprite with the higher order is created first, so listing by creation order would fail the
  // check below. The cameras are set up the same way, with the overlay before the main one.
  back.sortingOrder = 2;
  auto& front = w.CreateObject("front").AddComponent<SpriteRenderer>();
  front.sortingOrder = 1;
  auto& overlay = w.CreateObject("overlay").AddComponent<Camera>();
  overlay.depth = 5;
  SceneObject& mainCam = w.CreateObject("main");
  auto& cam = mainCam.AddComponent<Camera>();
  auto& volume = mainCam.AddComponent<PostProcessVolume>();

  RenderScene scene(w);
  ASSERT_EQ(scene.meshes().size(), 1u);
  EXPECT_EQ(scene.meshes()[0].renderer, &mr);
  // Nothing has called material() on this renderer, so what is drawn is still the shared material.
  EXPECT_EQ(scene.meshes()[0].material, mr.sharedMaterial());
  ASSERT_NE(scene.meshes()[0].mesh, nullptr);
  // No mesh was assigned, yet the entry has one: the default has 12 triangles, two for each of a
  // box's six faces.
  EXPECT_EQ(scene.meshes()[0].mesh->triangleCount(), 12u);
  // Transforming the origin leaves only the translation, which combines the offsets of house and
  // wall.
  Vec3 at = scene.meshes()[0].localToWorld.TransformPoint({0, 0, 0});
  EXPECT_NEAR(at.x, 10, 1e-5f);
  EXPECT_NEAR(at.y, 1, 1e-5f);
  ASSERT_EQ(scene.lights().size(), 1u);  // the disabled light is left out
  EXPECT_NEAR(scene.lights()[0].position.x, 10, 1e-5f);
  EXPECT_EQ(scene.particles().size(), 1u);
  ASSERT_EQ(scene.texts().size(), 1u);
  EXPECT_EQ(scene.texts()[0].text->DisplayedText(), "3");
  ASSERT_EQ(scene.sprites().size(), 2u);
  EXPECT_EQ(scene.sprites()[0].renderer, &front);  // lower sorting order first
  ASSERT_EQ(scene.cameras().size(), 2u);
  EXPECT_EQ(scene.cameras()[0].camera, &cam);  // lower depth first
  // A camera is paired with the volume on its own object. The overlay has none and gets null, not
  // the main camera's effects.
  EXPECT_EQ(scene.cameras()[0].postProcess, &volume);
  EXPECT_EQ(scene.cameras()[1].postProcess, nullptr);
  EXPECT_EQ(scene.volumes().size(), 1u);
}

TEST(PostProcessVolume, OwnProfileCopiedFromTheAuthoredOne) {
  AssetCache::SetContentRoot(VESPER_SOURCE_DIR "/content");
  World w;
  auto& a = w.CreateObject("a").AddComponent<PostProcessVolume>();
  auto& b = w.CreateObject("b").AddComponent<PostProcessVolume>();
  auto& none = w.CreateObject("c").AddComponent<PostProcessVolume>();
  // Both volumes start from the same authored profile, so an edit through a that leaked into it
  // would show up in b. The third volume is left without one.
  for (PostProcessVolume* v : {&a, &b})
    v->sharedProfile = Asset<PostProcessProfile>("materials/CameraEffects.profile.json");

  // profile() gives the volume its own copy and the pointers lead into it. They are kept and
  // written to later, so activeProfile() has to read that same copy.
  ChromaticAberrationSettings* chromatic = a.profile()->TryGetChromaticAberration();
  VignetteSettings* vignette = a.profile()->TryGetVignette();
  ASSERT_TRUE(chromatic && vignette);
  chromatic->intensity = 0.8f;
  vignette->intensity = 1.5f;  // out of range: the screen pass clamps
  EXPECT_FLOAT_EQ(a.activeProfile()->chromaticAberrationAmount(), 0.8f);
  EXPECT_FLOAT_EQ(a.activeProfile()->vignetteAmount(), 1.0f);
  EXPECT_FLOAT_EQ(b.activeProfile()->chromaticAberrationAmount(), 0);  // b still reads the file's values
  // The intensity is still 0.8 here; the flag alone brings the amount to 0.
  chromatic->enabled = false;
  EXPECT_FLOAT_EQ(a.activeProfile()->chromaticAberrationAmount(), 0);

  // Without an authored profile the volume has no effects, so game code finds neither.
  EXPECT_EQ(none.activeProfile(), nullptr);
  // profile() can be dereferenced even with no authored profile, so it is the result of TryGet
  // that callers must test for null.
  EXPECT_EQ(none.profile()->TryGetVignette(), nullptr);
}

TEST(PostProcessProfile, ReadsTheLookEffects) {
  PostProcessProfile p;
  std::string err;
  ASSERT_TRUE(PostProcessProfile::FromJson("p.profile.json", R"({"bloom": {"intensity": 0.6, "threshold": 1.5},
      "toneMapping": {"exposure": 1.8}, "grain": {"enabled": false, "intensity": 0.2},
      "fog": {"color": [0.1, 0.12, 0.15], "density": 0.08}})",
                                           p, err))
      << err;
  // Stops the test if an effect is missing, since the checks below dereference each of them.
  ASSERT_TRUE(p.bloom && p.toneMapping && p.grain && p.fog);
  EXPECT_FLOAT_EQ(p.bloom->intensity, 0.6f);
  EXPECT_FLOAT_EQ(p.bloom->threshold, 1.5f);
  EXPECT_FLOAT_EQ(p.toneMapping->exposure, 1.8f);
  // A disabled effect is still present with its settings, unlike one left out of the file.
  EXPECT_FALSE(p.grain->enabled);
  EXPECT_FLOAT_EQ(p.fog->color.b, 0.15f);
  EXPECT_FLOAT_EQ(p.fog->density, 0.08f);
  EXPECT_FALSE(p.vignette) << "an effect left out stays absent";
}

TEST(PostProcessProfile, FileErrorsNameTheKey) {
  // A file with an intensity of 2 is refused, whereas the 1.5 set from code above was accepted and
  // limited on reading. A key that suits one effect is still unknown in another, as with intensity
  // under toneMapping.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"vignette": {"intensity": 2}})", "vignette.intensity: must be in [0, 1]"},
      {R"({"vignette": {"intensity": "big"}})", "vignette.intensity"},
      {R"({"chromaticAberration": true})", "chromaticAberration: expected an object"},
      {R"({"lensFlare": {}})", "unknown key \"lensFlare\""},
      {R"({"bloom": {"threshold": -1}})", "bloom.threshold: expected a number in [0, 100]"},
      {R"({"toneMapping": {"intensity": 1}})", "toneMapping.intensity: unknown"},
      {R"({"fog": {"color": [1, 0]}})", "fog.color: expected [r, g, b]"},
      {R"({"grain": {"intensity": 3}})", "grain.intensity: must be in [0, 1]"},
      {"{\"name\": \"Dark\",\n  \"vignette\": {\"intensity\": 2}}",
       "p.profile.json:2:29: vignette.intensity: must be in [0, 1]"},
  };
  for (auto [text, expect] : bad) {
    PostProcessProfile p;
    std::string err;
    EXPECT_FALSE(PostProcessProfile::FromJson("p.profile.json", text, p, err)) << text;
    EXPECT_NE(err.find(expect), std::string::npos) << text << " -> " << err;
  }
}

// Rendering and sound objects authored in a scene file reach their fields through the
// registry: enums by name, assets by path, the renderer's material through its property.
#include <gtest/gtest.h>

#include "platform/audio/SoundSource.h"
#include "platform/core/Asset.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/scene/JsonDoc.h"
#include "platform/scene/SceneFile.h"

using namespace vesper;

// The text goes through the same three stages as a scene on disk: ParseJson makes the document,
// CompileScene checks it into a plan and BuildScene creates the objects in the world. Each stage
// is asserted before the next uses its result.
TEST(Authoring, SceneFileConfiguresMediaComponents) {
  // Asset paths in the fields, such as the profile and the material, are resolved against this
  // root, so it must be set before the scene is compiled and built.
  AssetCache::SetContentRoot(VESPER_SOURCE_DIR "/content");
  const char* text = R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [
      {"type": "Camera", "fields": {"fieldOfView": 70, "clearColor": "#050608"}},
      {"type": "PostProcessVolume", "fields": {"profile": "materials/CameraEffects.profile.json"}},
      {"type": "Light", "fields": {"type": "Spot", "spotAngle": 45, "intensity": 3}}]},
    {"name": "Book", "components": [
      {"type": "MeshRenderer", "fields": {"mesh": "box", "material": "materials/Book.mat.json"}},
      {"type": "SoundSource", "fields": {"clip": "sounds/lock_click.sfx.json", "loop": true, "volume": 0.5}}]}
  ]})";
  std::string err;
  auto doc = ParseJson("content/scenes/Media.json", text, err);
  ASSERT_TRUE(doc) << err;
  std::vector<std::string> errors;
  auto plan = CompileScene(doc, DiskPrefabSource(), errors);
  ASSERT_TRUE(plan) << (errors.empty() ? "" : errors[0]);
  World w;
  BuildScene(*plan, w, nullptr, errors);
  // The message after << is evaluated only on failure, when the list has an entry, so errors[0] is
  // not read from an empty list.
  ASSERT_TRUE(errors.empty()) << errors[0];

  Camera* cam = Camera::Main(w);
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 70);
  Light* light = w.FindComponent<Light>();
  EXPECT_EQ(light->type, LightType::Spot);
  EXPECT_FLOAT_EQ(light->spotAngle, 45);
  ASSERT_TRUE(cam->GetComponent<PostProcessVolume>()->profile()->TryGetVignette());
  auto* mr = w.FindComponent<MeshRenderer>();
  ASSERT_NE(mr->sharedMaterial(), nullptr);
  EXPECT_TRUE(mr->sharedMaterial()->HasFloat("_DissolveAmount"));
  auto* src = w.FindComponent<SoundSource>();
  EXPECT_TRUE(src->isPlaying());  // playOnAwake
  EXPECT_TRUE(src->loop);
  // Ten steps of 0.1 s make one second, five times the clip's length. Without looping the source
  // would have stopped long before the last check.
  for (int i = 0; i < 10; ++i) w.Step(0.1f);  // a 0.2 s clip, looping
  EXPECT_TRUE(src->isPlaying());
}

// The text is valid JSON, so parsing succeeds and the unknown enum name is caught when the scene
// is compiled, before any object exists.
TEST(Authoring, BadValuesAreSceneErrors) {
  const char* text = R"({"objects": [{"name": "L", "components": [
    {"type": "Light", "fields": {"type": "Laser"}}]}]})";
  std::string err;
  auto doc = ParseJson("content/scenes/Bad.json", text, err);
  ASSERT_TRUE(doc) << err;
  std::vector<std::string> errors;
  EXPECT_FALSE(CompileScene(doc, DiskPrefabSource(), errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("Laser"), std::string::npos) << errors[0];
  // The path handed to ParseJson labels the error, and "Laser" stands on the second line of the
  // raw string, hence ":2:".
  EXPECT_NE(errors[0].find("content/scenes/Bad.json:2:"), std::string::npos) << errors[0];
}

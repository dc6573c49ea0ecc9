/*
 * Makes the render types known to the engine: how their assets load, which kind each asset type
 * is, and which enums and components the registry holds. A loader builds a fresh object and hands
 * it over only when reading and parsing both worked; otherwise it returns nullptr, with `error`
 * passed to the step that failed.
 */
#include "platform/render/RenderModule.h"

#include <fstream>
#include <iterator>

#include "platform/core/Asset.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcessProfile.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/RenderArea.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace vesper {

namespace {
void RegisterLoaders() {
  AssetCache::RegisterLoader<Material>(
      [](const std::string& fullPath, const std::string& assetPath, std::string& error) -> std::shared_ptr<Material> {
        std::string text;
        auto m = std::make_shared<Material>();
        m->name = assetPath;
        // The `||` stops at the first failure, so the parser never sees text that was not read. A
        // half-filled material is dropped with the pointer.
        if (!ReadAssetText(fullPath, text, error) || !Material::FromJson(assetPath, text, *m, error)) return nullptr;
        return m;
      });
  AssetCache::RegisterLoader<MeshData>(
      [](const std::string& fullPath, const std::string& assetPath, std::string& error) -> std::shared_ptr<MeshData> {
        auto m = std::make_shared<MeshData>();
        // Primitive meshes are made in code, so this test comes before the file is touched and
        // `fullPath` goes unused for them.
        if (IsPrimitiveMesh(assetPath)) {
          MakePrimitiveMesh(assetPath, *m);
          return m;
        }
        std::string text;
        if (!ReadAssetText(fullPath, text, error) || !ParseObj(text, *m, error)) return nullptr;
        m->name = assetPath;
        return m;
      });
  AssetCache::RegisterLoader<Sprite>(
      [](const std::string& fullPath, const std::string& assetPath, std::string& error) -> std::shared_ptr<Sprite> {
        auto s = std::make_shared<Sprite>();
        if (!LoadSprite(fullPath, assetPath, *s, error)) return nullptr;
        return s;
      });
  AssetCache::RegisterLoader<PostProcessProfile>([](const std::string& fullPath, const std::string& assetPath,
                                                    std::string& error) -> std::shared_ptr<PostProcessProfile> {
    std::string text;
    auto p = std::make_shared<PostProcessProfile>();
    // Set before parsing so that a `name` in the JSON can replace it; without one the profile
    // keeps its asset path as its name.
    p->name = assetPath;
    if (!ReadAssetText(fullPath, text, error) || !PostProcessProfile::FromJson(assetPath, text, *p, error))
      return nullptr;
    return p;
  });
}
}  // namespace

void RegisterRenderModule() {
  RegisterLoaders();
  AssetCache::SetKind<Material>(AssetKind::Material);
  AssetCache::SetKind<MeshData>(AssetKind::Mesh);
  AssetCache::SetKind<Sprite>(AssetKind::Sprite);
  AssetCache::SetKind<PostProcessProfile>(AssetKind::PostProfile);
  Registry& r = Registry::Instance();
  // Pairs each light type's name with its value; a new enumerator needs an entry here to be known
  // by name.
  r.RegisterEnum<LightType>(
      "LightType",
      {{"Point", int(LightType::Point)}, {"Spot", int(LightType::Spot)}, {"Directional", int(LightType::Directional)}});
  RegisterTextAnchorEnum();
  // Registration is by this explicit list, so a new render component has to be added to it.
  RegisterTypes<Camera, Light, MeshRenderer, SkinnedMeshRenderer, SpriteRenderer, TextMesh, ParticleSystem,
                PostProcessVolume, RenderArea>();
}
}  // namespace vesper

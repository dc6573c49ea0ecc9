/*
 * Teaches the asset cache to load whole models and the single meshes, materials, skins and clips
 * inside them. A path with a part is split into file and part; the file's model is loaded through
 * the cache, and a function for that asset type picks the part out of it. Paths without a part
 * fall through to the loader registered earlier, which is why registration order matters.
 */
#include "platform/model/ModelModule.h"

#include <cstdlib>

#include "platform/core/Asset.h"
#include "platform/model/GltfImporter.h"
#include "platform/model/ModelAsset.h"
#include "platform/model/ModelInstance.h"

namespace vesper {

namespace {

// The model a part path names, loaded through the cache (so every part shares one import).
std::shared_ptr<const ModelAsset> ModelOf(const std::string& file, std::string& error) {
  if (!AssetCache::Check(Registry::KeyOf<ModelAsset>(), file, error)) return nullptr;
  return AssetCache::Load<ModelAsset>(file, &error);
}

// "3/1" into {3, 1}; false unless it is exactly `count` non-negative numbers.
bool Indices(const std::string& text, int* out, int count) {
  size_t at = 0;
  // For "3/1" and a count of 2, the first pass reads "3" up to the slash and the second reads "1"
  // to the end. On false, out may be partly filled: "3/x" still writes the 3.
  for (int k = 0; k < count; ++k) {
    size_t end = text.find('/', at);
    std::string part = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // Nine digits at most keep the value within int: 999999999 fits, while ten digits could
    // overflow atoi.
    if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos) return false;
    out[k] = std::atoi(part.c_str());
    // A slash has to follow each number but the last, so for a count of 2 both "3" and "3/1/2"
    // fail.
    if ((k + 1 < count) != (end != std::string::npos)) return false;
    at = end + 1;
  }
  return true;
}

// Gives T a loader for "model#part" paths; every other path goes to the loader T had.
template <class T>
void ExtendLoader(
    std::function<std::shared_ptr<T>(const ModelAsset&, const std::string& part, std::string& error)> part) {
  // Fetched before registering, because the new loader takes this slot and must still reach the
  // old one.
  AssetCache::AnyLoader base = AssetCache::LoaderOf<T>();
  AssetCache::RegisterLoader<T>([base, part](const std::string& fullPath, const std::string& assetPath,
                                             std::string& error) -> std::shared_ptr<T> {
    std::string file, sub;
    if (!SplitModelPath(assetPath, file, sub)) {
      if (!base) return error = "no loader for this kind of asset", nullptr;
      return std::static_pointer_cast<T>(base(fullPath, assetPath, error));
    }
    auto model = ModelOf(file, error);
    if (!model) return nullptr;
    auto found = part(*model, sub, error);
    // A part function that does not recognise the form returns null without a message, and gets
    // this general one.
    if (!found && error.empty()) error = file + " has no part \"" + sub + "\"";
    return found;
  });
}

}  // namespace

void RegisterModelModule() {
  AssetCache::RegisterLoader<ModelAsset>(
      [](const std::string& fullPath, const std::string& assetPath, std::string& error) -> std::shared_ptr<ModelAsset> {
        if (assetPath.find('#') != std::string::npos) return error = "a model path names a whole file", nullptr;
        return LoadModelFile(fullPath, assetPath, error);
      });
  AssetCache::SetKind<ModelAsset>(AssetKind::Model);

  ExtendLoader<MeshData>([](const ModelAsset& m, const std::string& part,
                            std::string& error) -> std::shared_ptr<MeshData> {
    int ix[2];
    if (part.rfind("mesh/", 0) != 0 || !Indices(part.substr(5), ix, 2)) return nullptr;
    // The mesh index is checked first, as the second test already uses it.
    if (size_t(ix[0]) >= m.meshes.size() || size_t(ix[1]) >= m.meshes[size_t(ix[0])].primitives.size())
      return error = m.path + " has no mesh " + std::to_string(ix[0]) + " primitive " + std::to_string(ix[1]), nullptr;
    return m.meshes[size_t(ix[0])].primitives[size_t(ix[1])].mesh;
  });
  ExtendLoader<Material>(
      [](const ModelAsset& m, const std::string& part, std::string& error) -> std::shared_ptr<Material> {
        int ix;
        if (part.rfind("material/", 0) != 0 || !Indices(part.substr(9), &ix, 1)) return nullptr;
        if (size_t(ix) >= m.materials.size()) return error = m.path + " has no material " + std::to_string(ix), nullptr;
        return m.materials[size_t(ix)];
      });
  ExtendLoader<SkinData>(
      [](const ModelAsset& m, const std::string& part, std::string& error) -> std::shared_ptr<SkinData> {
        int ix;
        if (part.rfind("skin/", 0) != 0 || !Indices(part.substr(5), &ix, 1)) return nullptr;
        if (size_t(ix) >= m.skins.size()) return error = m.path + " has no skin " + std::to_string(ix), nullptr;
        return m.skins[size_t(ix)].data;
      });
  ExtendLoader<AnimationClip>([](const ModelAsset& m, const std::string& part,
                                 std::string& error) -> std::shared_ptr<AnimationClip> {
    std::string name = part;
    ClipWrap wrap = ClipWrap::Once;
    // Splits at the last @, so "Walk@loop" gives the name "Walk" and ClipWrap::Loop, while a plain
    // "Walk" means ClipWrap::Once.
    if (size_t at = part.rfind('@'); at != std::string::npos) {
      name = part.substr(0, at);
      std::string w = part.substr(at + 1);
      if (w == "loop")
        wrap = ClipWrap::Loop;
      else if (w == "clamp")
        wrap = ClipWrap::Clamp;
      else if (w != "once")
        return error = "\"@" + w + "\": a clip's wrap is @once, @loop or @clamp", nullptr;
    }
    std::shared_ptr<AnimationClip> c;
    // With two clips of the same name the later one wins, as the loop does not stop at a match.
    for (const auto& k : m.clips)
      if (k->name == name) c = k;
    if (!c) {
      std::string have;
      for (const auto& k : m.clips) have += (have.empty() ? "" : ", ") + k->name;
      return error = m.path + " has no clip \"" + name + "\" (it has: " + (have.empty() ? "none" : have) + ")", nullptr;
    }
    if (wrap == c->wrap) return c;
    // The model's own clip is shared with its other users, so a different wrap goes on a copy.
    auto copy = std::make_shared<AnimationClip>(*c);
    copy->wrap = wrap;
    return copy;
  });

  RegisterTypes<ModelInstance>();
}

}  // namespace vesper

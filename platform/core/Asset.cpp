/*
 * Keeps assets in one process-wide table keyed by type key and path, so the same path can be held
 * as two different types. Load and Check look there first, then run the loader registered for the
 * type and store what it returns. Loaders and preparers therefore have to be registered before the
 * paths that need them are used.
 */
#include "platform/core/Asset.h"

#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "platform/core/Log.h"

namespace vesper {

namespace {
struct CacheState {
  std::string root = "content";
  std::map<const void*, AssetCache::AnyLoader> loaders;
  std::map<std::pair<const void*, std::string>, std::shared_ptr<void>> cache;
  std::map<std::pair<const void*, std::string>, bool> failed;           // reported once
  std::vector<std::pair<std::string, AssetCache::Preparer>> preparers;  // by path suffix
  std::map<const void*, AssetKind> kinds;
};
// Built on the first call, so code that registers loaders during static initialisation works in
// whatever order that runs.
CacheState& S() {
  static CacheState s;
  return s;
}
}  // namespace

void AssetCache::SetContentRoot(std::string dir) { S().root = std::move(dir); }
const std::string& AssetCache::ContentRoot() { return S().root; }
std::string AssetCache::FullPath(const std::string& assetPath) {
  if (!assetPath.empty() && assetPath[0] == '/') return assetPath;
  return S().root + "/" + assetPath;
}

void AssetCache::RegisterAny(const void* key, AnyLoader loader) { S().loaders[key] = std::move(loader); }

// Returns a copy, so a wrapping loader can keep the earlier one after RegisterAny has replaced it
// in the table.
AssetCache::AnyLoader AssetCache::LoaderAny(const void* key) {
  auto it = S().loaders.find(key);
  return it == S().loaders.end() ? AnyLoader() : it->second;
}

void AssetCache::SetKindAny(const void* key, AssetKind kind) { S().kinds[key] = kind; }

AssetKind AssetCache::KindOf(const void* key) {
  auto it = S().kinds.find(key);
  return it == S().kinds.end() ? AssetKind::None : it->second;
}

const void* AssetCache::KeyOfKind(AssetKind kind) {
  for (auto& [key, k] : S().kinds)
    if (k == kind) return key;
  return nullptr;
}

// A success is cached, so a following Load costs only a lookup. A failure is not entered in
// `failed`, so a later Load still logs it.
bool AssetCache::Check(const void* key, const std::string& path, std::string& error) {
  auto k = std::make_pair(key, path);
  if (S().cache.count(k)) return true;
  auto lit = S().loaders.find(key);
  if (lit == S().loaders.end()) {
    error = "no loader for this kind of asset";
    return false;
  }
  // Tests for the two dots anywhere in the path, so a name like "a..b" is refused as well.
  if (path.find("..") != std::string::npos) {
    error = "asset paths may not leave the content folder";
    return false;
  }
  std::shared_ptr<void> asset = lit->second(FullPath(path), path, error);
  if (!asset) return false;
  S().cache[k] = std::move(asset);
  return true;
}

std::shared_ptr<const void> AssetCache::LoadAny(const void* key, const std::string& path, std::string* error) {
  auto k = std::make_pair(key, path);
  if (auto it = S().cache.find(k); it != S().cache.end()) return it->second;
  auto lit = S().loaders.find(key);
  std::string err;
  std::shared_ptr<void> asset;
  if (lit == S().loaders.end()) {
    err = "no loader for this kind of asset";
  } else if (path.find("..") != std::string::npos) {
    err = "asset paths may not leave the content folder";
  } else {
    asset = lit->second(FullPath(path), path, err);
  }
  if (!asset) {
    if (error) *error = err;
    // Only the log line is limited to once per type and path. The failure itself is not cached, so
    // each further Load runs the loader again and can succeed once the file is there.
    if (!S().failed[k]) Log::Error("asset \"%s\": %s", path.c_str(), err.c_str());
    S().failed[k] = true;
    return nullptr;
  }
  S().cache[k] = asset;
  return asset;
}

// Replaces what was cached under the path; holders of the old asset keep it.
void AssetCache::PutAny(const void* key, const std::string& path, std::shared_ptr<void> asset) {
  S().cache[{key, path}] = std::move(asset);
}

void AssetCache::RegisterPreparer(std::string suffix, Preparer preparer) {
  for (auto& [s, p] : S().preparers)
    if (s == suffix) return void(p = std::move(preparer));
  S().preparers.emplace_back(std::move(suffix), std::move(preparer));
}

void AssetCache::Prepare(const std::string& assetPath, bool here) {
  if (assetPath.find("..") != std::string::npos) return;  // Load refuses it, with the reason
  // The first match in order of registration wins: with ".json" registered before ".sfx.json",
  // "step.sfx.json" goes to the ".json" preparer. The size test comes first because the
  // subtraction would wrap for a path shorter than the suffix.
  for (const auto& [suffix, preparer] : S().preparers)
    if (assetPath.size() >= suffix.size() &&
        assetPath.compare(assetPath.size() - suffix.size(), suffix.size(), suffix) == 0)
      return preparer(FullPath(assetPath), here);
}

int AssetCache::CollectUnused() {
  int dropped = 0;
  for (auto it = S().cache.begin(); it != S().cache.end();) {
    // A count of 1 is the cache's own reference. An asset held only by another cached asset may
    // outlast this pass, if it is visited before its holder is dropped, and go in the next.
    if (it->second.use_count() == 1) {
      it = S().cache.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

size_t AssetCache::CachedCount() { return S().cache.size(); }

bool ReadAssetText(const std::string& fullPath, std::string& text, std::string& error) {
  // Binary mode keeps line endings and byte offsets as they are in the file. An empty file
  // succeeds with empty text; on failure `text` is left untouched.
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) {
    error = "cannot open " + fullPath;
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace vesper

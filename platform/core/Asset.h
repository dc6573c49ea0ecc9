// Assets named by a path under content/ (clips, sounds, timelines, materials, sprites, meshes),
// loaded once and shared. Each asset kind registers its loader with the cache.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Registry.h"

namespace vesper {

/// Reads a whole file for a loader; false with "cannot open PATH" in `error` when it cannot.
bool ReadAssetText(const std::string& fullPath, std::string& text, std::string& error);

class AssetCache {
 public:
  using AnyLoader = std::function<std::shared_ptr<void>(const std::string& fullPath, const std::string& assetPath,
                                                        std::string& error)>;
  /// The folder asset paths are relative to (the project's content/ by default).
  static void SetContentRoot(std::string dir);
  static const std::string& ContentRoot();
  static std::string FullPath(const std::string& assetPath);

  template <class T>
  static void RegisterLoader(
      std::function<std::shared_ptr<T>(const std::string& fullPath, const std::string& assetPath, std::string& error)>
          loader) {
    RegisterAny(Registry::KeyOf<T>(), [loader](const std::string& f, const std::string& a, std::string& e) {
      return std::static_pointer_cast<void>(loader(f, a, e));
    });
  }
  /// The loader registered for T so far (empty if none): a module that adds a way to name T
  /// (a part of a model file) registers a loader that hands other paths to this one.
  template <class T>
  static AnyLoader LoaderOf() {
    return LoaderAny(Registry::KeyOf<T>());
  }
  /// Names the kind of asset T is, so string fields marked with that kind are checked with T's
  /// loader (and messages name the kind).
  template <class T>
  static void SetKind(AssetKind kind) {
    SetKindAny(Registry::KeyOf<T>(), kind);
  }
  static AssetKind KindOf(const void* key);
  /// The asset type named for `kind`, or nullptr.
  static const void* KeyOfKind(AssetKind kind);
  /// Whether the asset loads (cached ones do), without writing the log; false with the loader's
  /// error otherwise.
  static bool Check(const void* key, const std::string& assetPath, std::string& error);
  /// The cached asset, loading it on first use; nullptr (with `error` set) if it cannot be had.
  template <class T>
  static std::shared_ptr<const T> Load(const std::string& assetPath, std::string* error = nullptr) {
    return std::static_pointer_cast<const T>(LoadAny(Registry::KeyOf<T>(), assetPath, error));
  }
  /// Puts an asset made in code under a path (tests, generated content).
  template <class T>
  static void Put(const std::string& assetPath, std::shared_ptr<T> asset) {
    PutAny(Registry::KeyOf<T>(), assetPath, std::static_pointer_cast<void>(std::move(asset)));
  }
  /// A preparer makes an asset ready ahead of its first Load (a clip synthesised while its scene
  /// loads). Registered at start-up, for the asset paths that end with `suffix`; called with
  /// `here` to do the work on the calling thread, else to hand it to a worker.
  using Preparer = std::function<void(const std::string& fullPath, bool here)>;
  static void RegisterPreparer(std::string suffix, Preparer preparer);
  /// Runs the preparer for `assetPath`, if one is registered; does nothing otherwise. Safe on
  /// any thread once start-up has registered the preparers.
  static void Prepare(const std::string& assetPath, bool here);
  /// Drops every cached asset that nothing outside the cache holds. Returns how many.
  static int CollectUnused();
  static size_t CachedCount();

 private:
  static void RegisterAny(const void* key, AnyLoader loader);
  static void SetKindAny(const void* key, AssetKind kind);
  static AnyLoader LoaderAny(const void* key);
  static std::shared_ptr<const void> LoadAny(const void* key, const std::string& path, std::string* error);
  static void PutAny(const void* key, const std::string& path, std::shared_ptr<void> asset);
};

/// A field referring to an asset by path; the asset loads on first Get().
template <class T>
class Asset {
 public:
  Asset() = default;
  explicit Asset(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  bool empty() const { return path_.empty(); }
  /// nullptr when no path is set or the asset cannot be loaded (logged once by the cache).
  const T* Get() const {
    if (!cache_ && !path_.empty()) cache_ = AssetCache::Load<T>(path_);
    return cache_.get();
  }
  std::shared_ptr<const T> Shared() const {
    Get();
    return cache_;
  }
  const T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Asset& o) const { return path_ == o.path_; }

 private:
  std::string path_;
  mutable std::shared_ptr<const T> cache_;
};

template <class T>
struct Codec<Asset<T>> {
  static FieldShape Shape() {
    FieldShape s{FieldKind::Asset};
    s.refKey = Registry::KeyOf<T>();
    return s;
  }
  static bool Read(const Value& v, Asset<T>& out, std::string& err) {
    if (v.IsNone()) return out = Asset<T>(), true;
    if (auto* p = v.As<AssetPath>()) return out = Asset<T>(p->path), true;
    if (v.IsString()) return out = Asset<T>(v.AsString()), true;
    err = std::string("expected an asset path, found ") + v.KindName();
    return false;
  }
  static Value Write(const Asset<T>& in) { return in.empty() ? Value() : Value(AssetPath{in.path()}); }
};

}  // namespace vesper

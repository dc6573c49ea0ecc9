/*
 * Makes animation clips, animator controllers and timelines loadable from JSON through the asset
 * cache, and makes their enums and components known to the registry. The one function called from
 * outside installs a loader for each asset type, gives each its asset kind, then registers the
 * enums and components. The loaders are callbacks, so no file is read during registration.
 */
#include "platform/anim/AnimationModule.h"

#include <fstream>
#include <iterator>

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/TimelineAsset.h"
#include "platform/anim/TimelinePlayer.h"
#include "platform/core/Asset.h"

namespace vesper {

namespace {

/// The three file kinds share the loading path: read the file, parse it under its content path
/// so errors name the asset the author wrote.
template <class T>
void RegisterJsonLoader() {
  // T must offer a static FromJson taking the content path, the text and an error string, and
  // returning a shared pointer to T.
  AssetCache::RegisterLoader<T>(
      [](const std::string& fullPath, const std::string& assetPath, std::string& error) -> std::shared_ptr<T> {
        std::string text;
        if (!ReadAssetText(fullPath, text, error)) return nullptr;
        return T::FromJson(assetPath, text, error);
      });
}
}  // namespace

void RegisterAnimationModule() {
  RegisterJsonLoader<AnimationClip>();
  RegisterJsonLoader<AnimatorController>();
  RegisterJsonLoader<TimelineAsset>();
  AssetCache::SetKind<AnimationClip>(AssetKind::Clip);
  AssetCache::SetKind<AnimatorController>(AssetKind::Animator);
  AssetCache::SetKind<TimelineAsset>(AssetKind::Timeline);

  Registry& r = Registry::Instance();
  // Names are listed by hand, so a new enumerator must be added here too before it can be found by
  // name.
  r.RegisterEnum<AnimationWrapMode>("AnimationWrapMode", {{"Default", int(AnimationWrapMode::Default)},
                                                          {"Once", int(AnimationWrapMode::Once)},
                                                          {"Loop", int(AnimationWrapMode::Loop)},
                                                          {"Clamp", int(AnimationWrapMode::Clamp)}});
  r.RegisterEnum<TimelineWrap>(
      "TimelineWrap",
      {{"None", int(TimelineWrap::None)}, {"Hold", int(TimelineWrap::Hold)}, {"Loop", int(TimelineWrap::Loop)}});

  RegisterTypes<Animator, Animation, TimelinePlayer>();
}
}  // namespace vesper

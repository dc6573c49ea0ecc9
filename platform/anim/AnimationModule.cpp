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

  Registry& r = Registry::Instance();
  r.RegisterEnum<AnimationWrapMode>("AnimationWrapMode", {{"Default", int(AnimationWrapMode::Default)},
                                                          {"Once", int(AnimationWrapMode::Once)},
                                                          {"Loop", int(AnimationWrapMode::Loop)},
                                                          {"Clamp", int(AnimationWrapMode::Clamp)}});
  r.RegisterEnum<TimelineWrap>(
      "TimelineWrap",
      {{"None", int(TimelineWrap::None)}, {"Hold", int(TimelineWrap::Hold)}, {"Loop", int(TimelineWrap::Loop)}});

  r.Register<Animator>("Animator")
      .Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Field("unscaledTime", &Animator::unscaledTime)
      .Op("SetTrigger", &Animator::SetTrigger)
      .Op("ResetTrigger", &Animator::ResetTrigger)
      .Op("Play", &Animator::PlayState);

  using PlayDefault = void (Animation::*)();
  using PlayByName = bool (Animation::*)(const std::string&);
  r.Register<Animation>("Animation")
      .Field("clip", &Animation::clip)
      .Field("clips", &Animation::clips)
      .Field("wrapMode", &Animation::wrapMode)
      .Field("playAutomatically", &Animation::playAutomatically)
      .Field("speed", &Animation::speed)
      .Op("Play", static_cast<PlayDefault>(&Animation::Play))
      .Op("Play", static_cast<PlayByName>(&Animation::Play))
      .Op("Stop", &Animation::Stop);

  using PlayCurrent = void (TimelinePlayer::*)();
  using PlayAsset = void (TimelinePlayer::*)(const Asset<TimelineAsset>&);
  r.Register<TimelinePlayer>("TimelinePlayer")
      .Field("asset", &TimelinePlayer::asset)
      .Field("playOnAwake", &TimelinePlayer::playOnAwake)
      .Field("wrap", &TimelinePlayer::wrap)
      .Field("unscaledTime", &TimelinePlayer::unscaledTime)
      .Field("bindingTracks", &TimelinePlayer::bindingTracks)
      .Field("bindingObjects", &TimelinePlayer::bindingObjects)
      .Field("stopped", &TimelinePlayer::stopped)
      .Property("time", static_cast<double (TimelinePlayer::*)() const>(&TimelinePlayer::time),
                static_cast<void (TimelinePlayer::*)(double)>(&TimelinePlayer::time))
      .Op("Play", static_cast<PlayCurrent>(&TimelinePlayer::Play))
      .Op("Play", static_cast<PlayAsset>(&TimelinePlayer::Play))
      .Op("Pause", &TimelinePlayer::Pause)
      .Op("Resume", &TimelinePlayer::Resume)
      .Op("Stop", &TimelinePlayer::Stop);
}

}  // namespace vesper

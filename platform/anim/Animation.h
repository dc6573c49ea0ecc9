// The simple clip player: a few clips known by name, one of them the default, played one at a
// time without a state machine (doors, traps, the scare animation). Evaluated by the animation
// service after the per-frame hooks, on scaled time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Playable.h"

namespace vesper {

/// `Default` plays each clip with the wrap written in its file.
enum class AnimationWrapMode { Default, Once, Loop, Clamp };

class Animation : public Component, public LateAnimated, public Playable {
  VESPER_COMPONENT(Animation, Component)

 public:
  Asset<AnimationClip> clip;                ///< the default clip
  std::vector<Asset<AnimationClip>> clips;  ///< the others, by their names
  AnimationWrapMode wrapMode = AnimationWrapMode::Default;
  bool playAutomatically = true;  ///< plays the default clip when first enabled
  float speed = 1;

  /// Plays the default clip. A clip that is already playing goes on; one that has finished
  /// (or another one) starts from its beginning.
  void Play();
  /// Plays the clip of that name (the default clip or one of `clips`). False if there is none.
  bool Play(const std::string& name);
  void PlayNamed(const std::string& name) { Play(name); }
  /// Stops where it is; the pose stays as last sampled.
  void Stop();
  bool isPlaying() const { return playing_; }
  bool IsPlaying() const override { return playing_; }
  bool IsPlaying(const std::string& name) const;
  /// The clip playing or last played, empty if none.
  std::string currentClip() const { return current_ ? current_->name : std::string(); }
  /// Seconds into the current clip (unwrapped).
  float time() const { return float(time_); }

  void OnEnable() override;
  void OnDisable() override;
  void LateAnimate(float dt, float unscaledDt) override;

 private:
  std::shared_ptr<const AnimationClip> Find(const std::string& name) const;
  void Start(std::shared_ptr<const AnimationClip> c);
  ClipWrap WrapOf(const AnimationClip& c) const;

  std::shared_ptr<const AnimationClip> current_;
  double time_ = 0;
  bool playing_ = false;
  bool autoPlayed_ = false;
  bool fresh_ = false;  // started since the last evaluation: fire events at its start
  PathCache paths_;     // the clips' curve targets below its object
};

}  // namespace vesper

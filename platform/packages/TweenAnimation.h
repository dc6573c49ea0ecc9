// A tween authored on a scene object: eases one property of a target (local position, rotation
// or scale, or the alpha of a UI graphic) from `from` to `to` over `duration` seconds after
// `delay`, optionally looping. Menus play them forward, backwards from where they are, or restart
// them; an object may carry several, told apart by `id`. Advanced by the animation service after
// the per-frame hooks.
#pragma once

#include <string>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Playable.h"

namespace vesper {

enum class TweenProperty { LocalPosition, LocalRotation, LocalScale, Fade };
enum class TweenEase { Linear, InQuad, OutQuad, InOutQuad, InOutSine, OutBack };
/// How a looping tween starts each new pass: from the start again, or back the way it came.
enum class TweenLoop { Restart, Yoyo };

/// Eased progress for `t` in [0, 1].
float EaseValue(TweenEase ease, float t);

class TweenAnimation : public Component, public LateAnimated, public Playable {
  VESPER_COMPONENT(TweenAnimation, Component)

 public:
  std::string id;
  ObjectRef target;  ///< none: this object
  TweenProperty property = TweenProperty::LocalPosition;
  /// Position, Euler angles in degrees, or scale; for Fade only x is used (alpha 0..1).
  Vec3 from, to;
  float duration = 1;
  float delay = 0;
  TweenEase ease = TweenEase::OutQuad;
  /// Passes to play forward: 1 plays once, -1 loops forever.
  int loops = 1;
  TweenLoop loopType = TweenLoop::Restart;
  bool autoPlay = true;  ///< restarts the first time the object is shown
  bool unscaledTime = false;
  /// Called when a forward play finishes its last pass, or a backwards play reaches the start.
  CallbackList onComplete;

  /// Plays forward from where it is; waits out the delay when it has not started yet.
  void Play();
  /// Plays toward the start from where it is (from the end when it has finished), with no
  /// delay and no loops.
  void PlayBackwards();
  /// Starts over: the start value at once, then the delay, then forward.
  void Restart();
  /// Restarts every tween on this tween's object whose id is `tweenId`. Returns how many.
  int RestartById(const std::string& tweenId);
  /// Restarts the tweens on `obj` with that id; the static form of the above.
  static int RestartById(SceneObject& obj, const std::string& tweenId);
  /// No delay from now on: a pending delay ends at once.
  void RemoveDelay();
  void Pause();

  bool IsPlaying() const override { return playing_; }
  bool isPlaying() const { return playing_; }
  /// Seconds into the current pass, 0..duration.
  float elapsed() const { return float(position_); }
  /// The value the tween writes now (Fade: alpha in x).
  Vec3 CurrentValue() const;

  void OnEnable() override;
  void OnDisable() override;
  void LateAnimate(float dt, float unscaledDt) override;

 private:
  void Start(int direction, bool withDelay);
  void ApplyValue();
  void Write(const Vec3& v);

  double position_ = 0;  // seconds into the pass
  double delayLeft_ = 0;
  int direction_ = 1;
  int passesDone_ = 0;
  bool reversedPass_ = false;  // yoyo: this pass runs from `to` back to `from`
  bool playing_ = false;
  bool started_ = false;  // has been played at least once
  bool autoPlayed_ = false;
  bool warned_ = false;
};

}  // namespace vesper

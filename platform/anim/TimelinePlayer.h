// Plays a TimelineAsset on the scene: binds each track by name to a scene object, advances the
// timeline's time after the per-frame hooks (scaled time), shows and hides activation-track
// objects, poses animation-track objects and calls event-track operations as their times pass.
// Setting the time jumps there: the state at the new time is applied, and the events jumped
// over are not called.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/TimelineAsset.h"
#include "platform/core/Asset.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Playable.h"

namespace vesper {

/// What happens at the end: stop (None), stay on the last moment while still playing (Hold),
/// or start over (Loop).
enum class TimelineWrap { None, Hold, Loop };
enum class TimelineState { Stopped, Playing, Paused };

class TimelinePlayer : public Component, public LateAnimated, public Playable {
  VESPER_COMPONENT(TimelinePlayer, Component)

 public:
  Asset<TimelineAsset> asset;
  bool playOnAwake = true;  ///< plays from the start each time the player is enabled
  TimelineWrap wrap = TimelineWrap::None;
  bool unscaledTime = false;
  /// Track bindings, pairwise: track `bindingTracks[i]` plays on `bindingObjects[i]`. A track
  /// with no binding plays on the player's descendant at the path of the track's name.
  std::vector<std::string> bindingTracks;
  std::vector<ObjectRef> bindingObjects;
  /// Called whenever a playing or paused timeline stops: at its end (wrap None), Stop(), a
  /// disable.
  CallbackList stopped;

  /// Starts the timeline in `asset` from the current time (0 after a stop), or resumes it when
  /// paused. Does nothing while it plays, unless `asset` was changed since it started.
  void Play();
  /// Sets `asset` and plays it from the start.
  void Play(const Asset<TimelineAsset>& timeline);
  void Pause();
  void Resume();
  /// Stops; the time returns to 0 and activation tracks apply their "after" setting.
  void Stop();

  TimelineState state() const { return state_; }
  bool IsPlaying() const override { return state_ == TimelineState::Playing; }
  /// Seconds; 0 without a timeline.
  double duration() const;
  double time() const { return time_; }
  /// Jumps to `seconds` (clamped to [0, duration]) and applies the state there, calling none
  /// of the events in between.
  void time(double seconds);

  void SetBinding(const std::string& track, ObjectRef object);
  ObjectRef GetBinding(const std::string& track) const;

  void OnEnable() override;
  void OnDisable() override;
  void LateAnimate(float dt, float unscaledDt) override;

 private:
  bool Start(bool fromZero);
  void Advance(double dt);
  void ApplyAt(double t);
  void FireEvents(double from, double to, bool inclusive);
  void Finish(bool callStopped);
  ObjectRef Bound(const TimelineTrack& track) const;
  ObjectRef Find(const TimelineTrack& track) const;  // the descendant at the track's path, or none
  bool StillRunning(const std::shared_ptr<const TimelineAsset>& which) const;

  std::shared_ptr<const TimelineAsset> timeline_;  // what is playing or paused
  std::string timelinePath_;
  double time_ = 0;
  TimelineState state_ = TimelineState::Stopped;
  uint64_t startFrame_ = UINT64_MAX;
  std::vector<std::pair<ObjectRef, bool>> shownBefore_;  // activation objects at the start
  // The object each track of `timeline_` with no binding found below the player: it stays the
  // track's object while it exists. Cleared whenever `timeline_` changes.
  mutable std::vector<ObjectRef> found_;
  mutable std::set<std::string> warned_;
};

}  // namespace vesper

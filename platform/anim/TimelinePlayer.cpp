/*
 * Runs a timeline on scene objects. Start takes a shared hold on the asset and applies the opening
 * moment, then LateAnimate passes frame time to Advance, which moves the time, lets ApplyAt set
 * visibility and poses, and then lets FireEvents call what came due. Finish applies the "after"
 * settings and clears the run. Showing objects and calling operations can run code that stops or
 * replaces the timeline, so the evaluation methods work on a local shared pointer and ask
 * StillRunning before going on.
 */
#include "platform/anim/TimelinePlayer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vesper {

namespace {
// Tolerance in seconds for treating a range's end as the timeline's end when the two differ only
// by rounding.
constexpr double kEndSlack = 1e-9;
}

// The timeline being played answers first, so changing `asset` during a run does not change the
// length until that run ends.
double TimelinePlayer::duration() const {
  if (timeline_) return timeline_->duration;
  const TimelineAsset* a = asset.Get();
  return a ? a->duration : 0;
}

void TimelinePlayer::SetBinding(const std::string& track, ObjectRef obj) {
  // Only indices present in both lists form a pair. With three tracks and two objects, n is 2, and
  // the spare track name is cut off before appending so that the new name and object share an
  // index.
  size_t n = std::min(bindingTracks.size(), bindingObjects.size());
  for (size_t i = 0; i < n; ++i)
    if (bindingTracks[i] == track) return void(bindingObjects[i] = obj);
  bindingTracks.resize(n);
  bindingObjects.resize(n);
  bindingTracks.push_back(track);
  bindingObjects.push_back(obj);
}

// Reports explicit bindings only; the descendant that Bound would fall back to is not returned.
ObjectRef TimelinePlayer::GetBinding(const std::string& track) const {
  size_t n = std::min(bindingTracks.size(), bindingObjects.size());
  for (size_t i = 0; i < n; ++i)
    if (bindingTracks[i] == track) return bindingObjects[i];
  return {};
}

// An explicit binding wins even when its object is gone: the descendant lookup is then not tried,
// and callers skip the track because Get() gives null.
ObjectRef TimelinePlayer::Bound(const TimelineTrack& track) const {
  size_t n = std::min(bindingTracks.size(), bindingObjects.size());
  for (size_t i = 0; i < n; ++i)
    if (bindingTracks[i] == track.name) return bindingObjects[i];  // may be a destroyed object
  // Unbound: the descendant at the track's path, found once rather than on every evaluation.
  const TimelineAsset* tl = timeline_.get();
  const TimelineTrack* first = tl ? tl->tracks.data() : nullptr;
  const TimelineTrack* last = tl ? first + tl->tracks.size() : nullptr;
  // std::less orders pointers into unrelated arrays consistently, which the built-in < does not
  // promise. The test is needed because the slot index below is the track's offset within
  // timeline_.
  std::less<const TimelineTrack*> before;
  if (!tl || before(&track, first) || !before(&track, last)) return Find(track);  // not a track of timeline_
  if (found_.size() != tl->tracks.size()) found_.assign(tl->tracks.size(), {});
  // Looked up again only while nothing lives there: an object made later, or a replacement.
  ObjectRef& found = found_[size_t(&track - first)];
  if (!found.Get()) found = Find(track);
  return found;
}

// Warns once per track name for this player, since neither Start nor Finish clears warned_.
// Without that, a missing object would log on each evaluated frame.
ObjectRef TimelinePlayer::Find(const TimelineTrack& track) const {
  if (Transform* t = transform().Find(track.name)) return t->object().ref();
  if (warned_.insert(track.name).second)
    Log::Warning("TimelinePlayer on %s: track \"%s\" of \"%s\" is bound to nothing", object().name().c_str(),
                 track.name.c_str(), timeline_ ? timeline_->name.c_str() : "?");
  return {};
}

// Called after anything that may run foreign code. It turns false when the timeline was stopped,
// replaced by another, or its player disabled.
bool TimelinePlayer::StillRunning(const std::shared_ptr<const TimelineAsset>& which) const {
  return timeline_ == which && state_ != TimelineState::Stopped && isActiveAndEnabled();
}

// ---------------------------------------------------------------------------------------------
// Control

bool TimelinePlayer::Start(bool fromZero) {
  auto tl = asset.Shared();
  if (!tl) {
    if (asset.empty()) Log::Warning("TimelinePlayer on %s: no timeline to play", object().name().c_str());
    return false;
  }
  timeline_ = tl;
  // The slots are indexed by track position, so those of an earlier timeline would point at the
  // wrong objects.
  found_.clear();
  // Play and LateAnimate compare this path with `asset` to notice a swap during the run.
  timelinePath_ = asset.path();
  if (fromZero) time_ = 0;
  // The time may have been set while stopped, against another asset's length.
  time_ = std::clamp(time_, 0.0, tl->duration);
  state_ = TimelineState::Playing;
  // LateAnimate skips this frame, so the opening moment applied below is not advanced by a frame's
  // dt straight away.
  startFrame_ = world().time().frameCount;
  shownBefore_.clear();
  // Has to come before ApplyAt, which changes these very flags; Finish needs the earlier values
  // for Revert.
  for (const TimelineTrack& t : tl->tracks)
    if (t.kind == TrackKind::Activation)
      if (ObjectRef o = Bound(t); SceneObject* obj = o.Get()) shownBefore_.push_back({o, obj->activeSelf()});
  // A player that is not active and enabled is left out here; OnEnable adds it later.
  if (isActiveAndEnabled()) world().System<AnimationSystem>().Add(componentId(), AnimPass::Timelines);
  ApplyAt(time_);
  // Inclusive, because the window is the single point time_: a marker at 0 fires when starting
  // from 0, where an exclusive window would hold nothing.
  if (StillRunning(tl)) FireEvents(time_, time_, true);
  return true;
}

void TimelinePlayer::Play() {
  if (state_ != TimelineState::Stopped && asset.path() != timelinePath_) {
    Finish(false);  // the asset was swapped: start the new one from its beginning
    Start(true);
    return;
  }
  if (state_ == TimelineState::Playing) return;
  if (state_ == TimelineState::Paused) {
    state_ = TimelineState::Playing;
    return;
  }
  // Keeps a time that was set while stopped, so playback can begin partway through.
  Start(false);
}

void TimelinePlayer::Play(const Asset<TimelineAsset>& timeline) {
  // Finish comes first so that the old timeline's "after" settings are applied; `stopped` is not
  // called for a replacement.
  if (state_ != TimelineState::Stopped) Finish(false);
  asset = timeline;
  Start(true);
}

void TimelinePlayer::Pause() {
  if (state_ == TimelineState::Playing) state_ = TimelineState::Paused;
}

void TimelinePlayer::Resume() {
  if (state_ == TimelineState::Paused) state_ = TimelineState::Playing;
}

void TimelinePlayer::Stop() {
  if (state_ != TimelineState::Stopped) Finish(true);
}

// The "after" settings are applied first because Bound still needs timeline_ and found_. `stopped`
// is called last, once everything is reset, so a callback that calls Play meets a stopped player
// and its new run is not wiped.
void TimelinePlayer::Finish(bool callStopped) {
  if (timeline_) {
    for (const TimelineTrack& t : timeline_->tracks) {
      if (t.kind != TrackKind::Activation || t.after == ActivationAfter::Leave) continue;
      ObjectRef o = Bound(t);
      SceneObject* obj = o.Get();
      if (!obj) continue;
      bool show = t.after == ActivationAfter::Active;
      if (t.after == ActivationAfter::Revert) {
        auto it = std::find_if(shownBefore_.begin(), shownBefore_.end(), [&](auto& p) { return p.first == o; });
        // An object that was not there at the start has no recorded flag and is left as it is.
        if (it == shownBefore_.end()) continue;
        show = it->second;
      }
      if (obj->activeSelf() != show) obj->SetActive(show);
    }
  }
  state_ = TimelineState::Stopped;
  time_ = 0;
  timeline_.reset();
  found_.clear();
  timelinePath_.clear();
  shownBefore_.clear();
  if (callStopped) stopped.Invoke();
}

void TimelinePlayer::time(double seconds) {
  double d = duration();
  // std::clamp would let NaN through, so non-finite input becomes 0 first; this means infinity
  // jumps to the start, not the end.
  time_ = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, d);
  if (timeline_) {
    ApplyAt(time_);
  } else if (auto tl = asset.Shared()) {
    // Stopped: show the state at that time without starting.
    timeline_ = tl;
    // Cleared before and after the preview, since found_ may only hold slots for the current
    // timeline_.
    found_.clear();
    ApplyAt(time_);
    timeline_.reset();
    found_.clear();
  }
}

// ---------------------------------------------------------------------------------------------
// Evaluation

void TimelinePlayer::ApplyAt(double t) {
  // The local copy keeps the tracks alive if SetActive leads to Finish, which resets timeline_.
  auto tl = timeline_;
  if (!tl) return;
  for (const TimelineTrack& track : tl->tracks) {
    if (track.kind == TrackKind::Event) continue;
    ObjectRef o = Bound(track);
    SceneObject* obj = o.Get();
    if (!obj) continue;
    if (track.kind == TrackKind::Activation) {
      bool on = false;
      for (const TimelineRange& r : track.ranges) {
        // A clip that reaches the end of the timeline still covers its last moment.
        bool toEnd = r.end >= tl->duration - kEndSlack;
        // With a duration of 5, a range [3, 5) is still on at t = 5, while [1, 3) is already off
        // at t = 3.
        on = on || (t >= r.start && (t < r.end || (toEnd && t <= r.end)));
      }
      if (obj->activeSelf() != on) obj->SetActive(on);
    } else {
      const TimelineRange* cur = nullptr;
      // Sorted by start, so the last match is the latest range begun. Before the first range
      // nothing matches and the object's pose is left alone.
      for (const TimelineRange& r : track.ranges)
        if (r.start <= t) cur = &r;
      if (!cur) continue;
      const AnimationClip* clip = cur->clip.Get();
      if (!clip) continue;
      // Past a clip's end (and before the next) the object holds that clip's last pose.
      double into = std::min(t, cur->end) - cur->start;
      Pose pose;
      // For a range [2, 5) with clipIn 0.5 and speed 2, t = 4 gives into = 2 and asks for 4.5 s of
      // the clip; from t = 5 on it stays at 6.5 s.
      pose.Sample(*clip, *obj, clip->LocalTime(cur->clipIn + into * cur->speed));
      pose.Apply();
    }
    // time(seconds) also runs this on a stopped player, where StillRunning is false throughout;
    // the state test lets that preview go on to the remaining tracks.
    if (!StillRunning(tl) && state_ != TimelineState::Stopped) return;
  }
}

void TimelinePlayer::FireEvents(double from, double to, bool inclusive) {
  auto tl = timeline_;
  if (!tl) return;
  // The window is (from, to], so steps 1.0 to 1.1 and 1.1 to 1.2 fire a marker at 1.1 once, in the
  // first. `inclusive` adds `from` itself, for starts and loop restarts.
  auto inRange = [&](double t) { return (t > from || (inclusive && t >= from)) && t <= to; };
  // Gathered across tracks and sorted before any call, so operations run in time order over the
  // whole timeline; equal times keep track order.
  std::vector<std::tuple<double, size_t, size_t>> due;
  for (size_t ti = 0; ti < tl->tracks.size(); ++ti)
    for (size_t mi = 0; mi < tl->tracks[ti].markers.size(); ++mi)
      if (inRange(tl->tracks[ti].markers[mi].time)) due.emplace_back(tl->tracks[ti].markers[mi].time, ti, mi);
  std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return std::get<0>(a) < std::get<0>(b); });
  for (auto& [when, ti, mi] : due) {
    const TimelineTrack& track = tl->tracks[ti];
    const TimelineMarker& m = track.markers[mi];
    ObjectRef o = Bound(track);
    SceneObject* obj = o.Get();
    if (!obj) continue;
    std::string err;
    // A named component is called directly. Without a name the message goes to the object first,
    // and the warning appears only if SendMessage returns 0 and CallOn fails as well.
    if (!m.component.empty()) {
      if (Registry::CallOn(*obj, m.component, m.op, m.arg, &err) != Registry::CallResult::Ok)
        Log::Warning("timeline \"%s\", track \"%s\" at %.3f s: %s", tl->name.c_str(), track.name.c_str(), when,
                     err.c_str());
    } else if (obj->SendMessage(m.op, m.arg) == 0 &&
               Registry::CallOn(*obj, "", m.op, m.arg, &err) != Registry::CallResult::Ok) {
      Log::Warning("timeline \"%s\", track \"%s\" at %.3f s: no component of %s has \"%s\"", tl->name.c_str(),
                   track.name.c_str(), when, obj->name().c_str(), m.op.c_str());
    }
    // An operation may have stopped or replaced the timeline; the markers still due are then
    // dropped.
    if (!StillRunning(tl)) return;
  }
  for (const TimelineTrack& track : tl->tracks) {
    if (track.kind != TrackKind::Animation) continue;
    for (const TimelineRange& r : track.ranges) {
      // A step that begins exactly at a range's end is skipped, since the step that arrived there
      // already covered it.
      if (to < r.start || from > r.end || (from == r.end && !inclusive)) continue;
      const AnimationClip* clip = r.clip.Get();
      if (!clip || clip->events.empty()) continue;
      // Clips the window to the range, then maps it to clip time. Going from 1.9 to 2.1 over a
      // range starting at 2, with clipIn 0.5 and speed 2, gives 0.5 to 0.7. As `from` lies before
      // the range, its first instant is included.
      double a = std::max(from, r.start) - r.start, b = std::min(to, r.end) - r.start;
      FireClipEvents(*clip, Bound(track), r.clipIn + a * r.speed, r.clipIn + b * r.speed, inclusive || from < r.start);
      if (!StillRunning(tl)) return;
    }
  }
}

void TimelinePlayer::Advance(double dt) {
  auto tl = timeline_;
  if (!tl || dt <= 0) return;
  double d = tl->duration;
  double prev = time_, next = time_ + dt;
  if (next < d) {
    time_ = next;
    ApplyAt(time_);
    if (StillRunning(tl)) FireEvents(prev, time_, false);
    return;
  }
  // Lands exactly on the end before wrapping, so the closing state is applied and markers up to
  // the duration fire even when dt overshoots.
  time_ = d;
  ApplyAt(d);
  if (StillRunning(tl)) FireEvents(prev, d, false);
  if (!StillRunning(tl)) return;
  switch (wrap) {
    case TimelineWrap::None: Finish(true); break;
    // The state stays Playing with the time at the end. Later steps use the empty window (d, d],
    // so the last markers do not repeat.
    case TimelineWrap::Hold: break;
    case TimelineWrap::Loop:
      // The overshoot carries into the next lap: with d = 4, next = 4.2 restarts at 0.2. A dt
      // longer than a lap keeps just the remainder, and the whole laps between fire nothing. The
      // zero test avoids fmod by 0, which is NaN.
      time_ = d > 0 ? std::fmod(next - d, d) : 0;
      ApplyAt(time_);
      if (StillRunning(tl)) FireEvents(0, time_, true);
      break;
  }
}

void TimelinePlayer::LateAnimate(float dt, float unscaledDt) {
  if (state_ == TimelineState::Stopped) return;
  if (asset.path() != timelinePath_) {  // swapped under a running timeline: it stops
    Finish(false);
    return;
  }
  if (state_ != TimelineState::Playing || startFrame_ == world().time().frameCount) return;
  Advance(unscaledTime ? unscaledDt : dt);
}

void TimelinePlayer::OnEnable() {
  world().System<AnimationSystem>().Add(componentId(), AnimPass::Timelines);
  // The state test leaves a run alone that was begun while the player was disabled.
  if (playOnAwake && state_ == TimelineState::Stopped && !asset.empty()) Start(true);
}

void TimelinePlayer::OnDisable() {
  world().System<AnimationSystem>().Remove(componentId());
  if (state_ != TimelineState::Stopped) Finish(true);
}

void TimelinePlayer::Reflect(ComponentType& t) {
  using PlayCurrent = void (TimelinePlayer::*)();
  using PlayAsset = void (TimelinePlayer::*)(const Asset<TimelineAsset>&);
  // The casts pick one overload of `Play` and `time` each. `time` is a property rather than a
  // field so that writing it goes through the setter, which clamps the value and applies the state
  // there.
  t.Field("asset", &TimelinePlayer::asset)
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

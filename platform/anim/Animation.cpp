/*
 * Plays one clip at a time on its object: Play finds a clip, Start resets the clock, and
 * LateAnimate advances it, writes the pose and fires the events passed. The component takes part
 * only while registered with AnimationSystem, which OnEnable and OnDisable control. Disabling
 * leaves the clip and its time alone, so playback goes on from there when enabled again.
 */
#include "platform/anim/Animation.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vesper {

ClipWrap Animation::WrapOf(const AnimationClip& c) const {
  switch (wrapMode) {
    case AnimationWrapMode::Once: return ClipWrap::Once;
    case AnimationWrapMode::Loop: return ClipWrap::Loop;
    case AnimationWrapMode::Clamp: return ClipWrap::Clamp;
    case AnimationWrapMode::Default: break;
  }
  return c.wrap;
}

// The default clip is tried first, so it wins over an entry of `clips` with the same name.
std::shared_ptr<const AnimationClip> Animation::Find(const std::string& name) const {
  if (auto c = clip.Shared(); c && c->name == name) return c;
  for (const auto& a : clips)
    if (auto c = a.Shared(); c && c->name == name) return c;
  return nullptr;
}

void Animation::Start(std::shared_ptr<const AnimationClip> c) {
  // Stop and the end of a Once clip both clear `playing_`, so the same clip then passes this test
  // and starts again from 0.
  if (playing_ && current_ == c) return;
  current_ = std::move(c);
  time_ = 0;
  playing_ = true;
  fresh_ = true;
  // Registered while enabled; make sure a clip started before the first enable still runs.
  if (isActiveAndEnabled()) world().System<AnimationSystem>().Add(componentId(), AnimPass::Animators);
}

void Animation::Play() {
  auto c = clip.Shared();
  if (!c) {
    Log::Warning("Animation on %s: no default clip to play", object().name().c_str());
    return;
  }
  Start(std::move(c));
}

bool Animation::Play(const std::string& name) {
  auto c = Find(name);
  if (!c) {
    Log::Warning("Animation on %s: no clip \"%s\"", object().name().c_str(), name.c_str());
    return false;
  }
  Start(std::move(c));
  return true;
}

void Animation::Stop() { playing_ = false; }

bool Animation::IsPlaying(const std::string& name) const { return playing_ && current_ && current_->name == name; }

void Animation::OnEnable() {
  world().System<AnimationSystem>().Add(componentId(), AnimPass::Animators);
  if (playAutomatically && !autoPlayed_) {
    // Set even when there is no default clip, so one assigned later is not started by a second
    // enable.
    autoPlayed_ = true;
    if (!clip.empty()) Play();
  }
}

void Animation::OnDisable() { world().System<AnimationSystem>().Remove(componentId()); }

void Animation::LateAnimate(float dt, float) {
  if (!playing_ || !current_) return;
  const AnimationClip& c = *current_;
  ClipWrap wrap = WrapOf(c);
  double prev = time_;
  // The first evaluation shows the clip at time 0 without adding `dt`, and lets events at exactly
  // 0 fire.
  bool inclusive = fresh_;
  if (!fresh_) time_ += double(dt) * speed;
  fresh_ = false;
  bool finished = wrap == ClipWrap::Once && time_ >= c.length;
  // With length 1, a step from 0.95 to 1.05 ends at 1, so the last pose and events at 1 are still
  // reached. Clamp then stays there playing, while Once finishes.
  if (wrap != ClipWrap::Loop && time_ > c.length) time_ = c.length;
  Pose pose;
  // Only the pose uses wrapped time: at 5 seconds a clip of length 2 is sampled at 1. `time_`
  // keeps growing, because FireClipEvents counts passes from it.
  double local = wrap == ClipWrap::Loop && c.length > 0 ? std::fmod(time_, double(c.length)) : time_;
  pose.Sample(c, object(), local, &paths_);
  pose.Apply();
  // A clip with a forced loop fires its events every pass, like one authored to loop.
  AnimationClip looped;
  const AnimationClip* events = &c;
  if (wrap != c.wrap && !c.events.empty()) {
    looped.name = c.name;
    looped.length = c.length;
    looped.wrap = wrap;
    looped.events = c.events;
    events = &looped;
  }
  // A handler may destroy this object, so the reference is taken before firing and checked before
  // a member is written again.
  ObjectRef self = object().ref();
  if (time_ > prev || inclusive) FireClipEvents(*events, self, prev, time_, inclusive);
  if (finished && self.Get()) playing_ = false;
}

void Animation::Reflect(ComponentType& t) {
  using PlayDefault = void (Animation::*)();
  using PlayByName = bool (Animation::*)(const std::string&);
  t.Field("clip", &Animation::clip)
      .Field("clips", &Animation::clips)
      .Field("wrapMode", &Animation::wrapMode)
      .Field("playAutomatically", &Animation::playAutomatically)
      .Field("speed", &Animation::speed)
      .Op("Play", static_cast<PlayDefault>(&Animation::Play))
      .Op("Play", static_cast<PlayByName>(&Animation::Play))
      .Op("Stop", &Animation::Stop);
}

}  // namespace vesper

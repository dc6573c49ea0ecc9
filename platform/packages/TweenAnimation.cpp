/*
 * Runs a timed value from `from` to `to` and writes it to one property of the target. Restart,
 * Play and PlayBackwards go through Start, which sets the direction and registers with the
 * AnimationSystem; LateAnimate then advances the clock, handles delay and loops, and writes the
 * eased value. position_ holds seconds within the current pass, with passesDone_ and reversedPass_
 * beside it, so pausing, hiding or turning round keeps the place.
 */
#include "platform/packages/TweenAnimation.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/Graphic.h"

namespace vesper {

float EaseValue(TweenEase ease, float t) {
  t = Clamp01(t);
  switch (ease) {
    case TweenEase::Linear: return t;
    case TweenEase::InQuad: return t * t;
    case TweenEase::OutQuad: return t * (2 - t);
    // The halves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    case TweenEase::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case TweenEase::InOutSine: return 0.5f * (1 - std::cos(t * 3.14159265f));
    // Goes past 1 before it settles: at t = 0.5, u is -0.5 and the result is about 1.088. Callers
    // must accept values beyond the end.
    case TweenEase::OutBack: {
      constexpr float s = 1.70158f;
      float u = t - 1;
      return 1 + u * u * ((s + 1) * u + s);
    }
  }
  return t;
}

Vec3 TweenAnimation::CurrentValue() const {
  // A duration of zero or less counts as finished, which also avoids the division.
  float t = duration > 0 ? float(position_ / duration) : 1.f;
  // Flipped before easing, so a yoyo's way back retraces the same curve: a quarter into it, t is
  // 0.75 and OutQuad gives 0.9375.
  if (reversedPass_) t = 1 - t;
  return from + (to - from) * EaseValue(ease, t);
}

void TweenAnimation::Write(const Vec3& v) {
  SceneObject* obj = target.id().IsNone() ? &object() : target.Get();
  if (!obj) return;  // the target was destroyed; the tween runs on with nothing to move
  Transform& t = obj->transform();
  switch (property) {
    case TweenProperty::LocalPosition: t.SetLocalPosition(v); break;
    case TweenProperty::LocalRotation: t.SetLocalEulerAngles(v); break;
    case TweenProperty::LocalScale: t.SetLocalScale(v); break;
    case TweenProperty::Fade:
      if (auto* g = obj->GetComponent<Graphic>()) {
        // The clamp matters for OutBack, which can push the alpha past its range.
        g->color.a = Clamp01(v.x);
      } else if (!warned_) {
        // Write runs on every playing frame, so the flag keeps this to one warning per component.
        warned_ = true;
        Log::Warning("TweenAnimation \"%s\" on %s: nothing to fade on %s (no image or text)", id.c_str(),
                     object().Path().c_str(), obj->Path().c_str());
      }
      break;
  }
}

void TweenAnimation::ApplyValue() { Write(CurrentValue()); }

void TweenAnimation::Start(int direction, bool withDelay) {
  direction_ = direction;
  delayLeft_ = withDelay ? double(delay) : 0.0;
  playing_ = true;
  started_ = true;
  // While inactive only the state is recorded; OnEnable registers the component and the tween runs
  // from then.
  if (isActiveAndEnabled()) world().System<AnimationSystem>().Add(componentId(), AnimPass::Tweens);
}

void TweenAnimation::Restart() {
  position_ = 0;
  passesDone_ = 0;
  reversedPass_ = false;
  Start(1, true);
  ApplyValue();
}

void TweenAnimation::Play() {
  if (!started_) return Restart();
  if (playing_ && direction_ > 0) return;
  if (position_ >= duration && !playing_ && direction_ > 0) return;  // finished: stays at the end
  Start(1, false);
}

void TweenAnimation::PlayBackwards() {
  // This also cancels a forward play still waiting in its delay, where position_ is 0. onComplete
  // is not called.
  if (position_ <= 0) {  // already at the start of the pass
    playing_ = false;
    return;
  }
  Start(-1, false);
}

int TweenAnimation::RestartById(SceneObject& obj, const std::string& tweenId) {
  int n = 0;
  // Restart writes to scene objects, so the loop checks that `obj` still exists before it touches
  // the next component.
  ObjectRef keep = obj.ref();
  for (TweenAnimation* t : obj.GetComponents<TweenAnimation>()) {
    if (t->id != tweenId) continue;
    t->Restart();
    ++n;
    if (!keep.Get()) break;
  }
  return n;
}

int TweenAnimation::RestartById(const std::string& tweenId) { return RestartById(object(), tweenId); }

void TweenAnimation::RemoveDelay() {
  delay = 0;
  delayLeft_ = 0;
}

void TweenAnimation::Pause() { playing_ = false; }

void TweenAnimation::OnEnable() {
  world().System<AnimationSystem>().Add(componentId(), AnimPass::Tweens);
  // Only the first enable restarts. Later ones carry on, because OnDisable leaves playing_ and
  // position_ alone.
  if (autoPlay && !autoPlayed_) {
    autoPlayed_ = true;
    Restart();
  }
}

void TweenAnimation::OnDisable() { world().System<AnimationSystem>().Remove(componentId()); }

void TweenAnimation::LateAnimate(float dt, float unscaledDt) {
  if (!playing_) return;
  double step = unscaledTime ? unscaledDt : dt;
  if (delayLeft_ > 0) {
    delayLeft_ -= step;
    if (delayLeft_ > 0) return;
    // With 0.010 s of delay left and a 0.016 s frame, delayLeft_ becomes -0.006 and the tween
    // moves on by 0.006 s.
    step = -delayLeft_;  // what is left of the frame after the delay ended
    delayLeft_ = 0;
  }
  bool complete = false;
  if (direction_ > 0) {
    position_ += step;
    // A long frame can end several passes: with duration 1, loops 3 and position_ 2.5, two passes
    // are counted and position_ ends at 0.5. The duration > 0 test below keeps an endless loop
    // count from spinning here forever.
    while (position_ >= duration) {
      if (duration > 0 && (loops < 0 || passesDone_ + 1 < loops)) {
        ++passesDone_;
        position_ -= duration;
        if (loopType == TweenLoop::Yoyo) reversedPass_ = !reversedPass_;
        continue;
      }
      position_ = std::max(0.f, duration);
      complete = true;
      break;
    }
  } else {
    // Backwards play stays within the current pass; passesDone_ and reversedPass_ are not touched.
    position_ -= step;
    if (position_ <= 0) {
      position_ = 0;
      complete = true;
    }
  }
  // Cleared before the callback, so a Restart or Play made from onComplete is not undone. The
  // callback comes last, after the final value is written.
  if (complete) playing_ = false;
  ApplyValue();
  if (complete) onComplete.Invoke();
}

// RestartById is overloaded, so its address needs this type to pick the one-argument member.
void TweenAnimation::Reflect(ComponentType& t) {
  using RestartOwn = int (TweenAnimation::*)(const std::string&);
  t.Field("id", &TweenAnimation::id)
      .Field("target", &TweenAnimation::target)
      .Field("property", &TweenAnimation::property)
      .Field("from", &TweenAnimation::from)
      .Field("to", &TweenAnimation::to)
      .Field("duration", &TweenAnimation::duration)
      .Field("delay", &TweenAnimation::delay)
      .Field("ease", &TweenAnimation::ease)
      .Field("loops", &TweenAnimation::loops)
      .Field("loopType", &TweenAnimation::loopType)
      .Field("autoPlay", &TweenAnimation::autoPlay)
      .Field("unscaledTime", &TweenAnimation::unscaledTime)
      .Field("onComplete", &TweenAnimation::onComplete)
      .Op("Play", &TweenAnimation::Play)
      .Op("PlayBackwards", &TweenAnimation::PlayBackwards)
      .Op("Restart", &TweenAnimation::Restart)
      .Op("RestartById", static_cast<RestartOwn>(&TweenAnimation::RestartById))
      .Op("RemoveDelay", &TweenAnimation::RemoveDelay)
      .Op("Pause", &TweenAnimation::Pause);
}

}  // namespace vesper

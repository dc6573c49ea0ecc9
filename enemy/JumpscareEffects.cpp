/*
 * Turns one Scare call into effects that play out over the following frames. Scare sets the peak
 * strengths and starts two timed routines; when their waits end, these switch enableEffects off
 * and isFeelingBetter on. OnFrame reads both flags and moves the intensities and the breath volume
 * a step at a time. The first frame has to find the camera's volume and the player's sound source,
 * and a part that was not found is skipped.
 */
#include "enemy/JumpscareEffects.h"

#include "gameplay/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/packages/CameraShaker.h"

using namespace vesper;

namespace {
// Moves by step without passing the goal: from 0.75 toward 1 with a step of 0.5 the result is 1,
// not 1.25. The step must not be negative, or the value would move away from the goal.
float MoveTowards(float from, float to, float step) {
  if (from < to) return std::min(from + step, to);
  return std::max(from - step, to);
}
}  // namespace

void JumpscareEffects::Reflect(ComponentType& t) {
  t.Field("postProcessing", &JumpscareEffects::postProcessing)
      .Field("scareEffectSpeed", &JumpscareEffects::scareEffectSpeed)
      .Field("chromaticOutSpeed", &JumpscareEffects::chromaticOutSpeed)
      .Field("vignetteOutSpeed", &JumpscareEffects::vignetteOutSpeed)
      .Field("chromaticMax", &JumpscareEffects::chromaticMax)
      .Field("vigneteMax", &JumpscareEffects::vigneteMax)
      .Field("enableEffects", &JumpscareEffects::enableEffects)
      .Field("isFeelingBetter", &JumpscareEffects::isFeelingBetter)
      // The two strengths on screen now, for the inspector and playtests.
      .Property("chromaticIntensity", &JumpscareEffects::chromaticIntensity, &JumpscareEffects::SetChromaticIntensity)
      .Property("vignetteIntensity", &JumpscareEffects::vignetteIntensity, &JumpscareEffects::SetVignetteIntensity);
}

float JumpscareEffects::chromaticIntensity() const {
  const ChromaticAberrationSettings* ca = Chromatic();
  return ca ? ca->intensity : 0;
}

float JumpscareEffects::vignetteIntensity() const {
  const VignetteSettings* vg = Vignette();
  return vg ? vg->intensity : 0;
}

void JumpscareEffects::SetChromaticIntensity(float v) {
  if (ChromaticAberrationSettings* ca = Chromatic()) ca->intensity = v;
}

void JumpscareEffects::SetVignetteIntensity(float v) {
  if (VignetteSettings* vg = Vignette()) vg->intensity = v;
}

// Callers must expect null, both when the volume is gone and when the profile lacked the effect on
// the first frame. An effect added to the profile later stays unused, because the flag is set only
// then.
ChromaticAberrationSettings* JumpscareEffects::Chromatic() const {
  PostProcessVolume* v = postProcessing.Get();
  return chromatic && v ? v->profile()->TryGetChromaticAberration() : nullptr;
}

VignetteSettings* JumpscareEffects::Vignette() const {
  PostProcessVolume* v = postProcessing.Get();
  return vignette && v ? v->profile()->TryGetVignette() : nullptr;
}

void JumpscareEffects::OnFirstFrame() {
  GameManager* gm = GameManager::instance.Get();
  if (Camera* cam = gm ? gm->MainCamera.Get() : nullptr) {
    if (auto* volume = cam->object().GetComponent<PostProcessVolume>()) {
      postProcessing = volume;
      chromatic = volume->profile()->TryGetChromaticAberration() != nullptr;
      vignette = volume->profile()->TryGetVignette() != nullptr;
    }
  }
  if (!chromatic || !vignette)
    Log::Error(
        "JumpscareEffects \"%s\": the main camera has no screen-effects profile with chromatic aberration "
        "and vignette; scares will shake and breathe only",
        object().Path().c_str());
  if (SceneObject* p = gm ? gm->Player.Get() : nullptr) PlayerBreath = p->GetComponent<SoundSource>();
  // Remembers the full level, since the fade lowers the source's own volume and Breathing has to
  // restore it for the next scare.
  if (SoundSource* s = PlayerBreath.Get()) defaultVolume = s->volume;
}

void JumpscareEffects::OnFrame() {
  const float dt = world().time().deltaTime;
  if (isFeelingBetter) {
    // At a lerpSpeed of 1 a volume of 1 needs about 0.95 s to sink to 0.05, where playback is
    // stopped. A missing source ends the fade at once.
    if (SoundSource* s = PlayerBreath.Get(); s && s->volume > 0.05f) {
      s->volume = MoveTowards(s->volume, 0, lerpSpeed * dt);
    } else {
      if (s) s->Stop();
      isFeelingBetter = false;
    }
  }
  ChromaticAberrationSettings* ca = Chromatic();
  VignetteSettings* vg = Vignette();
  // Both effects are needed: with only one in the profile, neither is animated.
  if (!ca || !vg) return;
  if (enableEffects) {
    // An intensity above this scare's strength is left where it is.
    if (ca->intensity <= chromaticMax) ca->intensity = MoveTowards(ca->intensity, chromaticMax, scareEffectSpeed * dt);
    if (vg->intensity <= vigneteMax) vg->intensity = MoveTowards(vg->intensity, vigneteMax, scareEffectSpeed * dt);
  } else {
    // Each strength falls at its own speed: 0.8 at 0.4 a second is gone after 2 s. A speed of 0,
    // the default, holds it where it is.
    ca->intensity = MoveTowards(ca->intensity, 0, chromaticOutSpeed * dt);
    vg->intensity = MoveTowards(vg->intensity, 0, vignetteOutSpeed * dt);
  }
}

void JumpscareEffects::Scare(float chromaticAmount, float vigneteAmount, float scaredBreath, float effectsTime,
                             Asset<SoundClip> scaredBreathSound) {
  if (CameraShaker* shaker = CameraShaker::Instance())
    shaker->ShakeOnce(1, 1, 0.1f, 2);
  else
    Log::Warning("JumpscareEffects \"%s\": no camera shaker in the scene; the scare does not shake",
                 object().Path().c_str());
  chromaticMax = chromaticAmount;
  vigneteMax = vigneteAmount;
  if (SoundSource* s = PlayerBreath.Get(); s && !scaredBreathSound.path().empty()) s->clip = scaredBreathSound;
  enableEffects = true;
  // The two waits run side by side. With the trigger's defaults of 33 s and 5 s, the screen begins
  // to recover 28 s before the breath starts to fade.
  StartRoutine(Breathing(scaredBreath));
  StartRoutine(Effects(effectsTime));
}

Routine JumpscareEffects::Breathing(float seconds) {
  if (SoundSource* s = PlayerBreath.Get()) {
    s->volume = defaultVolume;
    s->Play();
  }
  co_await WaitSeconds{seconds};
  isFeelingBetter = true;
}

Routine JumpscareEffects::Effects(float seconds) {
  co_await WaitSeconds{seconds};
  enableEffects = false;
}

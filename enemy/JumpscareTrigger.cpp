/*
 * Answers the player's entry into a volume with an animation, a sound and a screen scare. Two
 * guards with separate timers hold back a repeat: isPlayed, cleared by a delayed ResetState, and
 * the box collider, switched on again by a routine. Leaving is handled on its own and does not
 * look at isPlayed.
 */
#include "enemy/JumpscareTrigger.h"

#include "gameplay/GameManager.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"

using namespace vesper;

void JumpscareTrigger::Reflect(ComponentType& t) {
  t.Field("effects", &JumpscareTrigger::effects)
      .Required()
      .Field("AnimationObject", &JumpscareTrigger::AnimationObject)
      .Required()
      .Field("JumpscareSound", &JumpscareTrigger::JumpscareSound)
      .Field("ScaredBreath", &JumpscareTrigger::ScaredBreath)
      .Field("scareVolume", &JumpscareTrigger::scareVolume)
      .Field("scaredBreathTime", &JumpscareTrigger::scaredBreathTime)
      .Field("enableEffects", &JumpscareTrigger::enableEffects)
      .Field("chromaticAberrationAmount", &JumpscareTrigger::chromaticAberrationAmount)
      .Range(0.f, 1.f)
      .Field("vignetteAmount", &JumpscareTrigger::vignetteAmount)
      .Range(0.f, 1.f)
      .Field("effectsTime", &JumpscareTrigger::effectsTime)
      .Field("shakeByPreset", &JumpscareTrigger::shakeByPreset)
      .Field("magnitude", &JumpscareTrigger::magnitude)
      .Field("roughness", &JumpscareTrigger::roughness)
      .Field("startTime", &JumpscareTrigger::startTime)
      .Field("durationTime", &JumpscareTrigger::durationTime)
      .Field("PositionInfluence", &JumpscareTrigger::PositionInfluence)
      .Field("RotationInfluence", &JumpscareTrigger::RotationInfluence)
      .Field("TriggerEnter", &JumpscareTrigger::TriggerEnter)
      .Field("TriggerExit", &JumpscareTrigger::TriggerExit)
      .Field("isPlayed", &JumpscareTrigger::isPlayed)
      .Op("IsPlayed", &JumpscareTrigger::IsPlayed)
      .Op("ResetState", &JumpscareTrigger::ResetState);
}

void JumpscareTrigger::OnTriggerEnter(Collider& other) {
  if (!other.object().CompareTag("Player") || isPlayed) return;
  if (Require(AnimationObject, "AnimationObject")) AnimationObject->Play();
  if (!JumpscareSound.path().empty()) {
    GameManager* gm = GameManager::instance.Get();
    if (SceneObject* p = gm ? gm->Player.Get() : nullptr)
      if (auto* source = p->GetComponent<SoundSource>()) source->PlayOneShot(JumpscareSound, 1);
  }
  if (enableEffects) {
    if (Require(effects, "effects"))
      effects->Scare(chromaticAberrationAmount, vignetteAmount, scaredBreathTime, effectsTime, ScaredBreath);
    TriggerEnter.Invoke();
    // The box stays off for 10 s while isPlayed clears after 5 s, so with effects on it is the box
    // that decides when the volume can fire again. With effects off the box is left on and the 5 s
    // apply.
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
    StartRoutine(ColliderBack());
  }
  isPlayed = true;
  // The method is named as text, so renaming it means changing this string and the entry in
  // Reflect as well.
  Invoke("ResetState", 5);
}

void JumpscareTrigger::OnTriggerExit(Collider& other) {
  // Each exit starts its own wait, so leaving twice within 2.5 s fires the list twice.
  if (other.object().CompareTag("Player")) StartRoutine(ExitLater());
}

Routine JumpscareTrigger::ColliderBack() {
  co_await WaitSeconds{10};
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(true);
}

Routine JumpscareTrigger::ExitLater() {
  co_await WaitSeconds{2.5f};
  TriggerExit.Invoke();
}

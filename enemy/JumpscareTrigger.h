// A jumpscare volume: the player walking in plays its animation and scare sound and, with its
// effects on, asks the screen effects for a scare, fires its enter list and switches its volume
// off for 10 s; it re-arms after 5 s. Leaving fires its exit list 2.5 s later.
#pragma once

#include "enemy/JumpscareEffects.h"
#include "platform/anim/Animation.h"
#include "platform/audio/SoundClip.h"
#include "platform/core/Asset.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

class JumpscareTrigger : public vesper::Component {
  VESPER_COMPONENT(JumpscareTrigger, vesper::Component)

 public:
  vesper::Ref<JumpscareEffects> effects;
  vesper::Ref<vesper::Animation> AnimationObject;
  vesper::Asset<vesper::SoundClip> JumpscareSound;
  vesper::Asset<vesper::SoundClip> ScaredBreath;
  float scareVolume = 0.5f;
  float scaredBreathTime = 33;  ///< seconds the breathing plays before it fades
  bool enableEffects = true;
  float chromaticAberrationAmount = 0.8f;
  float vignetteAmount = 0.3f;
  float effectsTime = 5;  ///< seconds the strengths rise
  bool shakeByPreset = false;
  float magnitude = 3;
  float roughness = 3;
  float startTime = 0.1f;
  float durationTime = 3;
  vesper::Vec3 PositionInfluence{0.15f, 0.15f, 0};
  vesper::Vec3 RotationInfluence{1, 1, 1};
  vesper::CallbackList TriggerEnter;
  vesper::CallbackList TriggerExit;
  /// True while disarmed.
  bool isPlayed = false;

  void OnTriggerEnter(vesper::Collider& other) override;
  void OnTriggerExit(vesper::Collider& other) override;
  void IsPlayed(bool state) { isPlayed = state; }
  void ResetState() { isPlayed = false; }

 private:
  vesper::Routine ColliderBack();
  vesper::Routine ExitLater();
};

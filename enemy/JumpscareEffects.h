// The screen side of a scare: one camera shake, chromatic aberration and vignette that rise to
// the scare's strengths for its time and then fall back, and a frightened breath on the player
// that plays for a while and fades out.
#pragma once

#include "platform/audio/SoundClip.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/render/PostProcessVolume.h"

class JumpscareEffects : public vesper::Component {
  VESPER_COMPONENT(JumpscareEffects, vesper::Component)

 public:
  /// The volume on GameManager.MainCamera, fetched on the first frame.
  vesper::Ref<vesper::PostProcessVolume> postProcessing;
  float scareEffectSpeed = 0;   ///< intensity a second, rising
  float chromaticOutSpeed = 0;  ///< intensity a second, falling
  float vignetteOutSpeed = 0;   ///< intensity a second, falling

  void OnFirstFrame() override;
  void OnFrame() override;

  /// Starts a scare: strengths, seconds of breathing, seconds of rising, the breath's clip.
  void Scare(float chromaticAmount, float vigneteAmount, float scaredBreath, float effectsTime = 5,
             vesper::Asset<vesper::SoundClip> scaredBreathSound = {});

  /// Chromatic aberration and vignette on the main camera now (0 without the profile).
  float chromaticIntensity() const;
  float vignetteIntensity() const;
  void SetChromaticIntensity(float v);
  void SetVignetteIntensity(float v);

  bool rising() const { return enableEffects; }
  bool fadingBreath() const { return isFeelingBetter; }

 private:
  vesper::Routine Breathing(float seconds);
  vesper::Routine Effects(float seconds);
  vesper::ChromaticAberrationSettings* Chromatic() const;
  vesper::VignetteSettings* Vignette() const;

  // The profile's two effects are looked up through the volume each time rather than kept as
  // pointers into it; these say whether the profile had them on the first frame.
  bool chromatic = false;
  bool vignette = false;
  vesper::Ref<vesper::SoundSource> PlayerBreath;
  float lerpSpeed = 1;
  float defaultVolume = 1;
  bool isFeelingBetter = false;
  bool enableEffects = false;
  float chromaticMax = 0;
  float vigneteMax = 0;
};

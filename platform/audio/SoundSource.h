// A sound source on a scene object: one clip it plays (and can loop, pause, seek), plus any
// number of one-shot clips laid over it. Its clock runs on unscaled frame time, so sounds keep
// their speed while the game is slowed, and holds while the global pause is set. A source with
// `spatialBlend` above 0 is heard from the world's AudioListener: quieter with distance and
// panned toward the side it is on. Every clip it starts is reported to the AudioSystem's log of
// what was heard (captions read it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundClip.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Playable.h"

namespace vesper {

class SoundSource : public Component, public Playable {
  VESPER_COMPONENT(SoundSource, Component)

 public:
  Asset<SoundClip> clip;
  float volume = 1;  ///< 0..1; read every frame, so fades written by game code are heard
  float pitch = 1;   ///< playback speed; 0 or less holds the position
  bool loop = false;
  bool playOnAwake = true;  ///< plays `clip` each time the source is enabled
  /// 0 flat .. 1 fully 3D: how much of the distance gain and the pan apply (none without a listener).
  float spatialBlend = 0;
  float minDistance = 2;   ///< metres within which a 3D source is at full volume
  float maxDistance = 30;  ///< metres where the rolloff ends (Linear: silent from there on)
  AudioRolloff rolloff = AudioRolloff::Inverse;

  /// Plays `clip` from the start (restarting it if it is playing). One-shots go on.
  void Play();
  /// Plays `oneShot` once over whatever is playing, at `volume` × `volumeScale`.
  void PlayOneShot(const Asset<SoundClip>& oneShot);
  void PlayOneShot(const Asset<SoundClip>& oneShot, float volumeScale);
  /// Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  /// The clip or a one-shot is sounding (or held only by the global pause or the game hold). False
  /// while paused.
  bool isPlaying() const;
  bool IsPlaying() const override { return isPlaying(); }
  /// Seconds into `clip`.
  float time() const { return float(time_); }
  void time(float seconds);
  bool isPaused() const { return paused_; }
  int oneShotCount() const { return int(oneShots_.size()); }
  /// The distance gain in force now (1 when flat or without a listener), times nothing else.
  float spatialGain() const { return Spatial().gain; }

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnAppBackground(bool background) override;

 private:
  struct OneShot {
    std::shared_ptr<const SoundClip> clip;
    double time = 0;
    float volumeScale = 1;
    AudioSystem::VoiceId voice = 0;
  };
  struct SpatialMix {
    float gain = 1;
    float pan = 0;
  };
  SpatialMix Spatial() const;
  AudioSystem::VoiceParams Params(float volumeScale, bool looping) const;
  void ReportHeard(const std::string& clipPath, float volumeScale) const;
  AudioSystem* System() const;
  void PushParams();

  std::shared_ptr<const SoundClip> playing_;  // the clip Play() started; null when stopped
  std::string playingPath_;                   // its asset path, reported each time a loop comes round
  double time_ = 0;
  bool paused_ = false;
  bool background_ = false;
  AudioSystem::VoiceId voice_ = 0;
  std::vector<OneShot> oneShots_;
};

}  // namespace vesper

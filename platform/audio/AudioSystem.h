// The sound engine of a world: the voices that are sounding, the global pause flag, the master
// volume, and the mixer the window's audio callback pulls from.
//
// Sound sources decide what plays (on the main loop); the mixer only renders the voices they
// started. Every call here takes one lock, so Mix can run on the audio thread. Fetch the system
// on the main loop (World::System creates it and is not thread-safe), stop the audio thread
// before the world goes away, and call Mix from the audio callback.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/SoundClip.h"
#include "platform/core/World.h"

namespace vesper {

class AudioSystem : public EngineSystem {
 public:
  using VoiceId = uint64_t;
  struct VoiceParams {
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool paused = false;
  };

  explicit AudioSystem(World& world);
  /// Where World::System<T>() finds it (see VESPER_ENGINE_SYSTEM).
  static const size_t kSystemIndex;

  /// The global pause: while set every source holds its position and the mixer is silent.
  /// It belongs to the app, not to a scene, so it lasts across scene loads and worlds.
  static void SetPaused(bool paused);
  static bool IsPaused();
  /// 0..1, applied by the mixer on top of each source's volume.
  static void SetMasterVolume(float volume);
  static float MasterVolume();

  /// Adds the playing voices into `interleavedStereo` (which it first clears) for `frames`
  /// frames at `sampleRate`, advancing them. Output is clamped to -1..1.
  void Mix(float* interleavedStereo, int frames, int sampleRate);

  // --- Used by SoundSource ---
  VoiceId Start(std::shared_ptr<const SoundClip> clip, double startSeconds, const VoiceParams& params);
  void Update(VoiceId id, const VoiceParams& params);
  void Seek(VoiceId id, double seconds);
  void Stop(VoiceId id);
  size_t voiceCount() const;

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const SoundClip> clip;
    double frame = 0;  // position in clip frames
    VoiceParams params;
    float appliedVolume = -1;  // volume at the end of the last mix, for a click-free ramp
  };
  Voice* Find(VoiceId id);

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
};

}  // namespace vesper

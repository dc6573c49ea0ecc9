// The sound engine of a world: the voices that are sounding, the global pause flag, the master
// volume, the listener that 3D sources are heard from, the log of sounds started (for captions)
// and the mixer the window's audio callback pulls from.
//
// Sound sources decide what plays (on the main loop); the mixer only renders the voices they
// started. Every call here takes one lock, so Mix can run on the audio thread. Fetch the system
// on the main loop (World::System creates it and is not thread-safe), stop the audio thread
// before the world goes away, and call Mix from the audio callback.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/SoundClip.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace vesper {

/// How a 3D source's gain falls with distance beyond its minimum distance.
enum class AudioRolloff {
  Inverse = 0,  ///< min / distance, held at min / max beyond the maximum distance
  Linear = 1,   ///< straight down from 1 at the minimum distance to 0 at the maximum
};

class AudioSystem : public EngineSystem {
 public:
  using VoiceId = uint64_t;
  struct VoiceParams {
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool paused = false;
    float pan = 0;  ///< -1 left .. 1 right; 0 leaves both sides at full gain
  };

  /// Where 3D sources are heard from: a position and the listener's right and forward axes.
  struct ListenerPose {
    Vec3 position;
    Vec3 right = Vec3::Right();
    Vec3 forward = Vec3::Forward();
  };

  /// A sound a source started (Play, PlayOneShot, or a looping clip coming round again), for
  /// whoever wants to show or react to what is heard. `loudness` is the source's volume times
  /// its distance gain when it started (0..1, master volume not applied).
  struct Heard {
    uint64_t seq = 0;         ///< 1, 2, 3 ... in the order heard
    std::string clip;         ///< the clip's asset path ("sounds/nun_steps.sfx.json")
    ObjectId source;          ///< the object carrying the source
    Vec3 position;            ///< the source's world position then
    bool positional = false;  ///< spatialBlend above 0: where it is can be heard
    float loudness = 0;
  };
  static constexpr size_t kHeardKept = 64;

  /// Gain 0..1 of a 3D source `distance` metres from the listener: 1 up to `minDistance`, then
  /// falling by `rolloff` to the value at `maxDistance`. Distances below 0.01 m are taken as
  /// 0.01 and a maximum below the minimum as the minimum, so bad authoring cannot divide by 0.
  static float DistanceGain(float distance, float minDistance, float maxDistance, AudioRolloff rolloff);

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

  // --- Main loop only (AudioListener, SoundSource, readers of what was heard) ---
  /// The most recently enabled listener still shown and enabled becomes the one heard from.
  void AddListener(ComponentId listener);
  void RemoveListener(ComponentId listener);
  /// The current listener's pose; none without a listener (3D sources then play flat).
  std::optional<ListenerPose> listener() const;
  void Report(Heard heard);
  /// The last kHeardKept sounds started, oldest first.
  const std::deque<Heard>& heard() const { return heard_; }

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const SoundClip> clip;
    double frame = 0;  // position in clip frames
    VoiceParams params;
    float appliedVolume = -1;  // volume at the end of the last mix, for a click-free ramp
    float appliedPan = 0;
  };
  Voice* Find(VoiceId id);

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
  std::vector<ComponentId> listeners_;
  std::deque<Heard> heard_;
  uint64_t nextHeard_ = 1;
};

}  // namespace vesper

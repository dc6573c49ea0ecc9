// The world's sound sources heard through an SDL audio device. Each frame, after the world
// steps, the mixer renders just enough to keep a short lead queued on the device; everything
// runs on the main loop, so the world may go away at any time without the audio thread ever
// touching it. Without a sound device SDL's dummy driver takes the sound and the game runs silent.
#pragma once

#include <cstdint>
#include <vector>

namespace vesper {
class World;
}

namespace vesper::app {

/// How much sound is kept queued, apart from any device.
namespace audio_queue {

/// The least sound kept queued, in seconds: covers the frame-to-frame jitter of the loop.
constexpr float kMinLead = 0.05f;
/// The most: a longer queue would make sounds start late.
constexpr float kMaxLead = 0.25f;

/// Seconds to keep queued when frames take `frameSeconds`: two frames and a little, within
/// kMinLead..kMaxLead.
float Lead(float frameSeconds);
/// Frames to mix now, with `queuedFrames` still waiting on the device.
int FramesToQueue(int queuedFrames, int sampleRate, float frameSeconds);

}  // namespace audio_queue

class AudioOutput {
 public:
  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool Open();                  ///< false + one log line: runs silent (dummy driver)
  void Update(World& world);    ///< once per frame after the world steps
  void SetPaused(bool paused);  ///< app background

  /// A device (perhaps the dummy one) is taking sound.
  bool isOpen() const { return device_ != 0; }
  int sampleRate() const { return sampleRate_; }
  /// Sound waiting on the device, in seconds.
  float queuedSeconds() const;

 private:
  void Close();

  uint32_t device_ = 0;
  int sampleRate_ = 0;
  bool subsystem_ = false;  // the audio subsystem was started through SDL_InitSubSystem
  bool fallback_ = false;   // the dummy driver was started directly
  bool paused_ = false;
  std::vector<float> buffer_;
};

}  // namespace vesper::app

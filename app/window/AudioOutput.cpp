// The mixer's output queued on an SDL audio device (see AudioOutput.h).
#include "app/window/AudioOutput.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundClip.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace vesper::app {

namespace audio_queue {

float Lead(float frameSeconds) {
  if (!std::isfinite(frameSeconds)) frameSeconds = 0;
  return std::clamp(2 * frameSeconds + 0.01f, kMinLead, kMaxLead);
}

int FramesToQueue(int queuedFrames, int sampleRate, float frameSeconds) {
  if (sampleRate <= 0) return 0;
  int target = int(std::ceil(Lead(frameSeconds) * float(sampleRate)));
  return std::max(0, target - std::max(0, queuedFrames));
}

}  // namespace audio_queue

namespace {
constexpr int kChannels = 2;
constexpr int kFrameBytes = int(sizeof(float)) * kChannels;

// ALSA's library prints its own lines to stderr when it finds no card (nine of them before our
// one warning). SDL loads it at run time, so we load the same library first, without its
// headers, and give it an error handler that keeps quiet: what failed reaches our warning
// through SDL's error text. Without the library (no ALSA) there is nothing to silence.
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
  static bool done = false;
  if (done) return;
  done = true;
  // Kept open for the process: the handler lives in the library SDL opens and closes.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(QuietAlsa);
}
}  // namespace

AudioOutput::AudioOutput() = default;

AudioOutput::~AudioOutput() { Close(); }

void AudioOutput::Close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (fallback_) SDL_AudioQuit();
  subsystem_ = fallback_ = false;
}

bool AudioOutput::Open() {
  if (device_) return !fallback_;
  SDL_AudioSpec want{}, have{};
  want.freq = SoundClip::kSampleRate;
  want.format = AUDIO_F32SYS;  // the mixer's own format; SDL converts for devices that differ
  want.channels = kChannels;
  want.samples = 1024;
  auto open = [&] {
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) return false;
    sampleRate_ = have.freq;
    SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
    return true;
  };

  std::string why;
  SilenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    subsystem_ = true;
    if (open()) {
      Log::Info("sound: %s driver, %d Hz", SDL_GetCurrentAudioDriver(), sampleRate_);
      return true;
    }
    why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  } else {
    why = SDL_GetError();
  }
  // The dummy driver takes the sound at the device's pace, so the game runs as it would with
  // a speaker.
  if (SDL_AudioInit("dummy") == 0) {
    fallback_ = true;
    if (!open()) {
      SDL_AudioQuit();
      fallback_ = false;
    }
  }
  Log::Warning("sound: no audio device (%s); running silent", why.empty() ? "unknown reason" : why.c_str());
  return false;
}

void AudioOutput::Update(World& world) {
  if (!device_ || paused_ || world.inBackground()) return;
  int queued = int(SDL_GetQueuedAudioSize(device_) / uint32_t(kFrameBytes));
  int frames = audio_queue::FramesToQueue(queued, sampleRate_, world.time().unscaledDeltaTime);
  if (frames <= 0) return;
  buffer_.resize(size_t(frames) * kChannels);
  world.System<AudioSystem>().Mix(buffer_.data(), frames, sampleRate_);
  SDL_QueueAudio(device_, buffer_.data(), uint32_t(frames * kFrameBytes));
}

float AudioOutput::queuedSeconds() const {
  if (!device_ || sampleRate_ <= 0) return 0;
  return float(SDL_GetQueuedAudioSize(device_) / uint32_t(kFrameBytes)) / float(sampleRate_);
}

void AudioOutput::SetPaused(bool paused) {
  paused_ = paused;
  if (!device_) return;
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
  // What was queued belongs to the moment the app left; coming back starts from the present.
  if (paused) SDL_ClearQueuedAudio(device_);
}

}  // namespace vesper::app

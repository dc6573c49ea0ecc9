/*
 * Mixes the playing voices into an interleaved stereo buffer and works out which listener is
 * heard. Voices are started, changed and stopped by id, and Mix picks up their latest parameters
 * at its next block. mutex_ guards the voice list between those calls and Mix.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace vesper {

VESPER_ENGINE_SYSTEM(AudioSystem, SystemOrder::Audio);

namespace {
// Shared by all AudioSystem instances, and atomic so that Mix can read them without taking mutex_.
std::atomic<bool> g_paused{false};
std::atomic<float> g_masterVolume{1.0f};
}  // namespace

AudioSystem::AudioSystem(World& world) { (void)world; }

void AudioSystem::SetPaused(bool paused) { g_paused = paused; }
bool AudioSystem::IsPaused() { return g_paused; }
void AudioSystem::SetMasterVolume(float volume) { g_masterVolume = Clamp01(volume); }
float AudioSystem::MasterVolume() { return g_masterVolume; }

float AudioSystem::DistanceGain(float distance, float minDistance, float maxDistance, AudioRolloff rolloff) {
  if (!std::isfinite(distance)) return 0;
  float lo = std::isfinite(minDistance) ? std::max(minDistance, 0.01f) : 1.0f;
  float hi = std::isfinite(maxDistance) ? std::max(maxDistance, lo) : lo;
  float d = std::max(distance, 0.01f);
  if (d <= lo) return 1;
  if (rolloff == AudioRolloff::Linear) {
    // Also covers hi == lo: any d above lo returns here, so the division below never has a zero
    // divisor. With lo 2, hi 10 and d 6 the gain is 1 - 4/8 = 0.5.
    if (d >= hi) return 0;
    return 1 - (d - lo) / (hi - lo);
  }
  // Inverse distance that stops falling at hi: with lo 2 and hi 10, 6 gives about 0.33, and 10 or
  // more stays at 0.2 instead of reaching silence.
  return lo / std::min(d, hi);
}

void AudioSystem::AddListener(ComponentId listener) {
  // Adding a listener again moves it to the back, where listener() looks first, and keeps it from
  // being listed twice.
  std::erase(listeners_, listener);
  listeners_.push_back(listener);
}

void AudioSystem::RemoveListener(ComponentId listener) { std::erase(listeners_, listener); }

std::optional<AudioSystem::ListenerPose> AudioSystem::listener() const {
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
    Component* c = ResolveComponent(*it);
    if (!c || !c->isActiveAndEnabled()) continue;
    const Transform& t = c->transform();
    return ListenerPose{t.position(), t.right(), t.forward()};
  }
  return std::nullopt;
}

void AudioSystem::Report(Heard heard) {
  heard.seq = nextHeard_++;
  heard_.push_back(std::move(heard));
  while (heard_.size() > kHeardKept) heard_.pop_front();
}

// Takes no lock itself: callers hold mutex_ and must be done with the pointer before releasing it.
AudioSystem::Voice* AudioSystem::Find(VoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

AudioSystem::VoiceId AudioSystem::Start(std::shared_ptr<const SoundClip> clip, double startSeconds,
                                        const VoiceParams& params) {
  // An id of 0 tells the caller that there was nothing to play.
  if (!clip || clip->frames() == 0) return 0;
  std::lock_guard lock(mutex_);
  Voice v;
  v.id = nextId_++;
  v.clip = std::move(clip);
  // Positions are fractional frames at the clip's own rate, not the output's; a negative start is
  // raised to 0.
  v.frame = std::max(0.0, startSeconds) * SoundClip::kSampleRate;
  v.params = params;
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void AudioSystem::Update(VoiceId id, const VoiceParams& params) {
  std::lock_guard lock(mutex_);
  // An unknown id is ignored, as Mix removes finished voices while a source may still hold their
  // id.
  if (Voice* v = Find(id)) v->params = params;
}

void AudioSystem::Seek(VoiceId id, double seconds) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->frame = std::max(0.0, seconds) * SoundClip::kSampleRate;
}

void AudioSystem::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

size_t AudioSystem::voiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void AudioSystem::Mix(float* out, int frames, int sampleRate) {
  if (!out || frames <= 0) return;
  // Written before the pause check, so a paused system outputs silence rather than whatever the
  // buffer held.
  std::fill(out, out + size_t(frames) * 2, 0.0f);
  if (sampleRate <= 0 || g_paused) return;
  float master = g_masterVolume;
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    if (v.params.paused) continue;
    const SoundClip& clip = *v.clip;
    double n = clip.frames();
    // Clip frames per output frame: pitch 1.5 into an output at twice the clip's rate advances
    // 0.75. Negative pitch is raised to 0, which holds the position.
    double step = double(std::max(0.0f, v.params.pitch)) * SoundClip::kSampleRate / sampleRate;
    float target = std::max(0.0f, v.params.volume) * master;
    // A negative applied volume means there is no earlier block to glide from, so the voice begins
    // at its target.
    float from = v.appliedVolume < 0 ? target : v.appliedVolume;
    // A balance pan: the far side loses gain, the near side stays whole, so a centred source
    // sounds as it did before panning existed. It glides with the volume.
    float panTo = std::clamp(v.params.pan, -1.0f, 1.0f);
    float panFrom = v.appliedVolume < 0 ? panTo : v.appliedPan;
    bool stereo = clip.channels == 2;
    for (int i = 0; i < frames; ++i) {
      if (v.frame >= n) {
        if (!v.params.loop) break;
        // Keeps the overshoot so loops stay in time: with n = 1000, frame 1000.5 continues at 0.5.
        v.frame = std::fmod(v.frame, n);
      }
      // Reaches exactly 1 on the last frame (0.25, 0.5, 0.75, 1 for four), so the next block takes
      // over at the target without a step.
      float k = float(i + 1) / float(frames);
      float gain = from + (target - from) * k;
      float pan = panFrom + (panTo - panFrom) * k;
      float l = clip.SampleAt(v.frame, 0, v.params.loop);
      float r = stereo ? clip.SampleAt(v.frame, 1, v.params.loop) : l;
      // At pan 0.5 the left gets half its gain and the right stays at 1.
      out[2 * i] += l * gain * std::min(1.0f, 1 - pan);
      out[2 * i + 1] += r * gain * std::min(1.0f, 1 + pan);
      v.frame += step;
    }
    v.appliedVolume = target;
    v.appliedPan = panTo;
  }
  // Voices that ran out are done; their sources notice on their own clock.
  std::erase_if(voices_, [](const Voice& v) { return !v.params.loop && v.frame >= v.clip->frames(); });
  // Clamped after all voices are summed, since several together can exceed full scale.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace vesper

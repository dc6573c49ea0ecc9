/*
 * Runs its own clock for the main clip and for each one-shot, beside the AudioSystem voices that
 * sound them. Play and PlayOneShot start a voice with a snapshot from Params; from then on OnFrame
 * moves the clocks, ends or wraps what has run out and pushes fresh params, so changed fields
 * reach voices already started. The clocks, not the voices, decide here when a clip is over.
 */
#include "platform/audio/SoundSource.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vesper {

AudioSystem* SoundSource::System() const { return &world().System<AudioSystem>(); }

// The gain slides from 1 toward the distance gain as the blend grows: a distance gain of 0.4 at
// blend 0.5 gives 1 + (0.4 - 1) * 0.5 = 0.7.
SoundSource::SpatialMix SoundSource::Spatial() const {
  SpatialMix m;
  float blend = Clamp01(spatialBlend);
  if (blend <= 0) return m;
  std::optional<AudioSystem::ListenerPose> l = System()->listener();
  if (!l) return m;
  Vec3 d = transform().position() - l->position;
  float dist = d.Length();
  m.gain = 1 + (AudioSystem::DistanceGain(dist, minDistance, maxDistance, rolloff) - 1) * blend;
  // Never wholly to one side: a sound hard in one ear reads as a fault, not as a direction.
  constexpr float kMaxPan = 0.7f;
  // Too close to the listener there is no usable direction and `d / dist` would divide by almost
  // nothing, so the pan stays centred. With `right` of unit length, a source straight to the right
  // at blend 0.5 pans to 0.35.
  if (dist > 1e-3f) m.pan = Dot(d / dist, l->right) * blend * kMaxPan;
  return m;
}

AudioSystem::VoiceParams SoundSource::Params(float volumeScale, bool looping) const {
  AudioSystem::VoiceParams p;
  SpatialMix m = Spatial();
  // Only `volume` is held to 0..1; a `volumeScale` above 1 can lift the product past 1.
  p.volume = Clamp01(volume) * volumeScale * m.gain;
  p.pan = m.pan;
  p.pitch = pitch;
  p.loop = looping;
  // The game hold (a pause panel) holds every source the way the app going to the background does.
  p.paused = paused_ || background_ || world().held();
  return p;
}

void SoundSource::Play() {
  if (!isActiveAndEnabled()) return;
  AudioSystem* sys = System();
  if (voice_) sys->Stop(voice_);
  voice_ = 0;
  // Held apart from `clip`, so assigning another clip does not disturb the one playing until the
  // next Play. Null when the clip cannot be had, which leaves the source stopped.
  playing_ = clip.Shared();
  time_ = 0;
  // Must be cleared before Params reads it below, or a restart after Pause would begin paused.
  paused_ = false;
  if (playing_) {
    playingPath_ = clip.path();
    voice_ = sys->Start(playing_, 0, Params(1, loop));
    ReportHeard(playingPath_, 1);
  }
}

void SoundSource::ReportHeard(const std::string& clipPath, float volumeScale) const {
  AudioSystem::Heard h;
  h.clip = clipPath;
  h.source = object().id();
  h.position = transform().position();
  h.positional = spatialBlend > 0;
  h.loudness = Clamp01(volume) * volumeScale * Spatial().gain;
  System()->Report(std::move(h));
}

void SoundSource::PlayOneShot(const Asset<SoundClip>& oneShot) { PlayOneShot(oneShot, 1); }

void SoundSource::PlayOneShot(const Asset<SoundClip>& oneShot, float volumeScale) {
  if (!isActiveAndEnabled()) return;
  std::shared_ptr<const SoundClip> c = oneShot.Shared();
  if (!c) return;
  OneShot s;
  s.clip = c;
  // Kept with the one-shot because PushParams rebuilds its params from this scale every frame.
  s.volumeScale = std::max(0.0f, volumeScale);
  s.voice = System()->Start(c, 0, Params(s.volumeScale, false));
  oneShots_.push_back(std::move(s));
  ReportHeard(oneShot.path(), std::max(0.0f, volumeScale));
}

void SoundSource::Stop() {
  AudioSystem* sys = System();
  if (voice_) sys->Stop(voice_);
  for (const OneShot& s : oneShots_) sys->Stop(s.voice);
  voice_ = 0;
  playing_.reset();
  oneShots_.clear();
  time_ = 0;
  paused_ = false;
}

void SoundSource::Pause() {
  paused_ = true;
  PushParams();
}

void SoundSource::UnPause() {
  paused_ = false;
  PushParams();
}

bool SoundSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

void SoundSource::time(float seconds) {
  if (!playing_) {
    time_ = 0;
    return;
  }
  // Seeking to the very end is allowed; the next OnFrame then wraps or ends the clip, even while
  // paused.
  time_ = std::clamp(double(seconds), 0.0, double(playing_->length()));
  if (voice_) System()->Seek(voice_, time_);
}

void SoundSource::OnEnable() {
  if (playOnAwake && !clip.empty()) Play();
}

// A disabled or hidden source falls silent and forgets its position, as switching off a
// speaker would; enabling it again starts over (with playOnAwake).
void SoundSource::OnDisable() { Stop(); }

void SoundSource::OnAppBackground(bool background) {
  background_ = background;
  // Tells the voices at once instead of leaving it to the next OnFrame.
  PushParams();
}

void SoundSource::PushParams() {
  AudioSystem* sys = System();
  if (voice_) sys->Update(voice_, Params(1, loop));
  for (const OneShot& s : oneShots_) sys->Update(s.voice, Params(s.volumeScale, false));
}

void SoundSource::OnFrame() {
  if (!playing_ && oneShots_.empty()) return;
  double dt = world().time().unscaledDeltaTime;
  bool running = !paused_ && !background_ && !AudioSystem::IsPaused() && !world().held();
  // One step serves the clip and the one-shots, so `pitch` scales them all: 0.02 s at pitch 1.5
  // advances each by 0.03 s.
  double step = running ? dt * std::max(0.0f, pitch) : 0;
  AudioSystem* sys = System();
  if (playing_) {
    time_ += step;
    double len = playing_->length();
    if (time_ >= len) {
      if (loop && len > 0) {
        // Carries the overshoot into the next round: 2.03 s into a 2 s clip becomes 0.03 s. A clip
        // of zero length takes the other branch, as fmod by 0 gives NaN.
        time_ = std::fmod(time_, len);
        ReportHeard(playingPath_, 1);
      } else {
        if (voice_) sys->Stop(voice_);
        voice_ = 0;
        playing_.reset();
        time_ = 0;
      }
    }
  }
  for (OneShot& s : oneShots_) s.time += step;
  // The voice is stopped inside the predicate, while its id is still known. `s.clip` is never null
  // here, since PlayOneShot turns null clips away.
  std::erase_if(oneShots_, [sys](const OneShot& s) {
    bool done = s.time >= s.clip->length();
    if (done) sys->Stop(s.voice);
    return done;
  });
  PushParams();
}

void SoundSource::Reflect(ComponentType& t) {
  Registry::Instance().RegisterEnum<AudioRolloff>("AudioRolloff", {{"Inverse", 0}, {"Linear", 1}});
  using OneShot = void (SoundSource::*)(const Asset<SoundClip>&);
  // `time` and `PlayOneShot` are overloaded, so the casts choose which one is bound; the op is the
  // form without a volume scale.
  t.Field("clip", &SoundSource::clip)
      .Field("volume", &SoundSource::volume)
      .Field("pitch", &SoundSource::pitch)
      .Field("loop", &SoundSource::loop)
      .Field("playOnAwake", &SoundSource::playOnAwake)
      .Field("spatialBlend", &SoundSource::spatialBlend)
      .Field("minDistance", &SoundSource::minDistance)
      .Field("maxDistance", &SoundSource::maxDistance)
      .Field("rolloff", &SoundSource::rolloff)
      .Property("time", static_cast<float (SoundSource::*)() const>(&SoundSource::time),
                static_cast<void (SoundSource::*)(float)>(&SoundSource::time))
      .Op("Play", &SoundSource::Play)
      .Op("PlayOneShot", static_cast<OneShot>(&SoundSource::PlayOneShot))
      .Op("Stop", &SoundSource::Stop)
      .Op("Pause", &SoundSource::Pause)
      .Op("UnPause", &SoundSource::UnPause);
}

}  // namespace vesper

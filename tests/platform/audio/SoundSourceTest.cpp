// Sound sources over time (once, looping, paused globally and on their own) and the mixer's
// output for clips laid over each other.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Asset.h"
#include "platform/core/World.h"

using namespace vesper;

namespace {

constexpr float kDt = 0.1f;

// A clip of constant value, so mixed output is easy to read.
std::string PutConstantClip(const std::string& path, float value, float seconds, int channels = 1) {
  auto clip = std::make_shared<SoundClip>();
  clip->channels = channels;
  clip->samples.assign(size_t(seconds * SoundClip::kSampleRate) * size_t(channels), value);
  AssetCache::Put(path, clip);
  return path;
}

class SoundSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSystem::SetPaused(false);
    AudioSystem::SetMasterVolume(1);
    PutConstantClip("test/one_second.clip", 0.25f, 1.0f);
    PutConstantClip("test/half_second.clip", 0.5f, 0.5f);
  }
  void TearDown() override { AudioSystem::SetPaused(false); }

  SoundSource& MakeSource(const char* clip, bool loop = false) {
    SceneObject& o = w.CreateObject("speaker");
    auto& s = o.AddComponent<SoundSource>();
    s.clip = Asset<SoundClip>(clip);
    s.loop = loop;
    return s;
  }
  // Advances until the source stops or `limit` seconds pass; returns the time it played.
  float PlayedFor(SoundSource& s, float limit) {
    float t = 0;
    while (s.isPlaying() && t < limit) {
      w.Step(kDt);
      t += kDt;
    }
    return t;
  }
  std::vector<float> Mix(int frames) {
    std::vector<float> out(size_t(frames) * 2, -9.0f);
    w.System<AudioSystem>().Mix(out.data(), frames, SoundClip::kSampleRate);
    return out;
  }

  World w;
};

}  // namespace

TEST_F(SoundSourceTest, PlaysForTheClipLengthOnceOrUntilStoppedWhenLooping) {
  SoundSource& once = MakeSource("test/one_second.clip");
  SoundSource& looping = MakeSource("test/one_second.clip", true);
  once.Play();
  looping.Play();
  EXPECT_TRUE(once.isPlaying());
  EXPECT_NEAR(PlayedFor(once, 5), 1.0f, kDt + 1e-4f);
  EXPECT_FALSE(once.isPlaying());
  EXPECT_EQ(once.time(), 0);

  EXPECT_TRUE(looping.isPlaying());
  EXPECT_NEAR(looping.time(), 0.0f, kDt + 1e-4f);  // wrapped around after one second
  for (int i = 0; i < 25; ++i) w.Step(kDt);
  EXPECT_TRUE(looping.isPlaying());
  EXPECT_NEAR(looping.time(), 0.5f, 0.01f);  // 3.5 s in
  looping.Stop();
  EXPECT_FALSE(looping.isPlaying());
  EXPECT_EQ(w.System<AudioSystem>().voiceCount(), 0u);
}

TEST_F(SoundSourceTest, GlobalPauseHoldsPositionAndSilencesTheMixer) {
  SoundSource& s = MakeSource("test/one_second.clip");
  s.Play();
  for (int i = 0; i < 3; ++i) w.Step(kDt);
  AudioSystem::SetPaused(true);
  float held = s.time();
  for (int i = 0; i < 20; ++i) w.Step(kDt);
  EXPECT_FLOAT_EQ(s.time(), held);
  EXPECT_TRUE(s.isPlaying());  // held, not stopped
  for (float v : Mix(64)) EXPECT_EQ(v, 0.0f);
  AudioSystem::SetPaused(false);
  EXPECT_NEAR(PlayedFor(s, 5), 1.0f - held, kDt + 1e-4f);
}

TEST_F(SoundSourceTest, TheGameHoldHoldsEverySourceAndItsVoice) {
  SoundSource& s = MakeSource("test/one_second.clip");
  s.Play();
  for (int i = 0; i < 3; ++i) w.Step(kDt);
  w.SetHeld(true);
  w.Step(kDt);  // the hold reaches the voice with the frame's update
  const float held = s.time();
  for (int i = 0; i < 20; ++i) w.Step(kDt);
  EXPECT_FLOAT_EQ(s.time(), held);
  EXPECT_TRUE(s.isPlaying());
  for (float v : Mix(64)) EXPECT_EQ(v, 0.0f);
  w.SetHeld(false);
  EXPECT_NEAR(PlayedFor(s, 5), 1.0f - held, kDt + 1e-4f);
}

TEST_F(SoundSourceTest, PauseAndUnPauseOnOneSource) {
  SoundSource& s = MakeSource("test/one_second.clip");
  s.Play();
  w.Step(kDt);
  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  for (int i = 0; i < 5; ++i) w.Step(kDt);
  EXPECT_NEAR(s.time(), kDt, 1e-5f);
  for (float v : Mix(16)) EXPECT_EQ(v, 0.0f);
  s.UnPause();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FLOAT_EQ(Mix(16)[0], 0.25f);
}

TEST_F(SoundSourceTest, ClockIgnoresTheTimeScale) {
  SoundSource& s = MakeSource("test/one_second.clip");
  s.Play();
  w.SetTimeScale(0.001f);  // the game's network freeze
  EXPECT_NEAR(PlayedFor(s, 5), 1.0f, kDt + 1e-4f);
}

TEST_F(SoundSourceTest, OneShotPlaysOverTheClipAndBothAreMixed) {
  SoundSource& s = MakeSource("test/one_second.clip");
  s.volume = 0.8f;
  s.Play();
  s.PlayOneShot(Asset<SoundClip>("test/half_second.clip"), 0.5f);
  std::vector<float> out = Mix(256);
  EXPECT_NEAR(out[0], 0.8f * (0.25f + 0.5f * 0.5f), 1e-5f);  // left
  EXPECT_NEAR(out[1], out[0], 1e-6f);                        // mono on both sides
  EXPECT_EQ(s.oneShotCount(), 1);

  // A second Play restarts the clip but leaves the one-shot sounding.
  s.Play();
  EXPECT_EQ(s.oneShotCount(), 1);
  EXPECT_EQ(w.System<AudioSystem>().voiceCount(), 2u);

  // After half a second the one-shot is over and only the clip is heard.
  for (int i = 0; i < 6; ++i) w.Step(kDt);
  EXPECT_EQ(s.oneShotCount(), 0);
  EXPECT_NEAR(Mix(16)[0], 0.8f * 0.25f, 1e-5f);
}

TEST_F(SoundSourceTest, MixerFollowsVolumeChangesAndStopsAtTheEnd) {
  SoundSource& s = MakeSource("test/half_second.clip");
  s.Play();
  EXPECT_NEAR(Mix(8)[0], 0.5f, 1e-6f);
  s.volume = 0.5f;  // a fade written by game code reaches the mixer with the next frame
  w.Step(kDt);
  std::vector<float> ramp = Mix(100);
  EXPECT_NEAR(ramp[2 * 99], 0.25f, 1e-5f);  // glides to the new volume over one buffer
  EXPECT_GT(ramp[0], 0.25f);
  // Mixing past the end: the voice runs out and the rest of the buffer is silent.
  std::vector<float> tail = Mix(SoundClip::kSampleRate);
  EXPECT_EQ(tail.back(), 0.0f);
  EXPECT_EQ(w.System<AudioSystem>().voiceCount(), 0u);
}

TEST_F(SoundSourceTest, MixResamplesStereoToTheDeviceRate) {
  auto clip = std::make_shared<SoundClip>();
  clip->channels = 2;
  for (int i = 0; i < 1000; ++i) clip->samples.insert(clip->samples.end(), {0.1f, -0.2f});
  AssetCache::Put("test/stereo.clip", clip);
  SoundSource& s = MakeSource("test/stereo.clip");
  s.Play();
  std::vector<float> out(2 * 100);
  w.System<AudioSystem>().Mix(out.data(), 100, 22050);  // two source frames per output frame
  EXPECT_NEAR(out[0], 0.1f, 1e-6f);
  EXPECT_NEAR(out[1], -0.2f, 1e-6f);
  EXPECT_NEAR(out[2 * 99 + 1], -0.2f, 1e-6f);
}

TEST_F(SoundSourceTest, PlayOnAwakeHidingAndSeeking) {
  w.BeginBuild();
  SceneObject& o = w.CreateObject("bed");
  auto& s = o.AddComponent<SoundSource>();
  s.clip = Asset<SoundClip>("test/one_second.clip");
  w.EndBuild();
  EXPECT_TRUE(s.isPlaying());  // playOnAwake defaults to true

  s.time(0.75f);
  EXPECT_NEAR(Mix(4)[0], 0.25f, 1e-6f);
  EXPECT_NEAR(PlayedFor(s, 5), 0.25f, kDt + 1e-4f);

  s.Play();
  o.SetActive(false);  // hiding silences it
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(w.System<AudioSystem>().voiceCount(), 0u);
  s.Play();  // a hidden source cannot start
  EXPECT_FALSE(s.isPlaying());
  o.SetActive(true);  // shown again, it starts over
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(s.time(), 0);
}

TEST_F(SoundSourceTest, ScriptsReachItThroughTheRegistry) {
  SoundSource& s = MakeSource("test/one_second.clip");
  EXPECT_EQ(Registry::Call(s, "Play", {}), Registry::CallResult::Ok);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(Registry::Call(s, "PlayOneShot", AssetPath{"test/half_second.clip"}), Registry::CallResult::Ok);
  EXPECT_EQ(s.oneShotCount(), 1);
  EXPECT_EQ(Registry::Call(s, "Stop", {}), Registry::CallResult::Ok);
  EXPECT_FALSE(s.isPlaying());
}

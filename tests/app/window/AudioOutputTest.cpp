// Sound to a device: how much is kept queued, the silent run without a device, and what the
// device really receives (SDL's disk driver writes the device's samples to a file).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/window/AudioOutput.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace vesper;
using namespace vesper::app;

TEST(AudioQueue, KeepsAShortLeadQueued) {
  constexpr int kRate = 44100;
  struct Case {
    int queued;
    float frameSeconds;
    int want;
  } cases[] = {
      {0, 1.0f / 60, int(std::ceil(audio_queue::kMinLead * kRate))},  // fast frames: the floor
      {0, 0.1f, int(std::ceil(0.21f * kRate))},                       // two slow frames and a little
      {2000, 0.1f, int(std::ceil(0.21f * kRate)) - 2000},             // only what is missing
      {20000, 0.1f, 0},                                               // enough queued
      {0, 10.0f, int(std::ceil(audio_queue::kMaxLead * kRate))},      // a stall does not queue seconds
      {0, NAN, int(std::ceil(audio_queue::kMinLead * kRate))},
      {-5, 0, int(std::ceil(audio_queue::kMinLead * kRate))},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(audio_queue::FramesToQueue(c.queued, kRate, c.frameSeconds), c.want, 1)
        << "queued " << c.queued << ", frames of " << c.frameSeconds << " s";
  EXPECT_EQ(audio_queue::FramesToQueue(0, 0, 0.1f), 0);
}

namespace {

class AudioOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSystem::SetPaused(false);
    AudioSystem::SetMasterVolume(1);
    Log::SetStderr(false);
    Log::Clear();
    auto clip = std::make_shared<SoundClip>();
    clip->samples.assign(size_t(SoundClip::kSampleRate) * 4, 0.4f);  // four seconds of a constant level
    AssetCache::Put("test/level.clip", clip);
    file = (std::filesystem::temp_directory_path() / ("vesper-audio-" + std::to_string(::getpid()) + ".raw")).string();
  }
  void TearDown() override {
    AudioSystem::SetPaused(false);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::filesystem::remove(file);
    Log::SetStderr(true);
  }

  SoundSource& Source(float volume) {
    auto& s = world.CreateObject("speaker").AddComponent<SoundSource>();
    s.clip = Asset<SoundClip>("test/level.clip");
    s.volume = volume;
    s.Play();
    return s;
  }
  // Runs the loop as the window does for about `seconds` of real time.
  void Run(AudioOutput& out, float seconds) {
    for (float t = 0; t < seconds; t += 0.02f) {
      world.Step(0.02f);
      out.Update(world);
      SDL_Delay(20);
    }
  }
  // What the disk driver wrote: interleaved float stereo, as the device was opened.
  std::vector<float> Written() {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
  }
  static float Loudest(const std::vector<float>& s) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    return m;
  }
  static int CountNear(const std::vector<float>& s, float level) {
    int n = 0;
    for (float v : s) n += std::fabs(v - level) < 1e-3f;
    return n;
  }

  World world;
  std::string file;
};

}  // namespace

TEST_F(AudioOutputTest, WithoutADeviceItRunsSilentOnTheDummyDriverWithOneLogLine) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Source(1);
  {
    AudioOutput out;
    EXPECT_FALSE(out.Open());
    EXPECT_TRUE(out.isOpen());
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    Run(out, 0.1f);  // keeps going, sound and all, with nothing to hear it
    out.SetPaused(true);
    out.SetPaused(false);
    Run(out, 0.04f);
  }
  int lines = 0;
  for (const LogLine& l : Log::Lines()) lines += l.text.find("sound") != std::string::npos;
  EXPECT_EQ(lines, 1);
  ASSERT_FALSE(Log::Lines().empty());
  EXPECT_NE(Log::Lines().back().text.find("running silent"), std::string::npos);
}

TEST_F(AudioOutputTest, TheDeviceHearsSourcesAtTheirVolumeAndSilenceWhilePaused) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  Source(0.5f);
  {
    AudioOutput out;
    ASSERT_TRUE(out.Open());
    ASSERT_EQ(out.sampleRate(), SoundClip::kSampleRate);
    Run(out, 0.4f);
  }
  std::vector<float> heard = Written();
  ASSERT_FALSE(heard.empty());
  EXPECT_NEAR(Loudest(heard), 0.2f, 1e-3f);           // 0.4 at half volume, no louder
  EXPECT_GT(CountNear(heard, 0.2f), 44100 * 2 / 10);  // at least 0.1 s of the 0.4 s really sounded

  // The game's sound switch: the device keeps running and hears nothing.
  AudioSystem::SetPaused(true);
  {
    AudioOutput out;
    ASSERT_TRUE(out.Open());
    Run(out, 0.2f);
  }
  heard = Written();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(Loudest(heard), 0.0f);
  AudioSystem::SetPaused(false);

  // The app in the background: nothing is queued at all until it comes back.
  AudioOutput out;
  ASSERT_TRUE(out.Open());
  out.SetPaused(true);
  Run(out, 0.06f);
  EXPECT_EQ(out.queuedSeconds(), 0.0f);
  out.SetPaused(false);
  out.Update(world);
  EXPECT_NEAR(out.queuedSeconds(), audio_queue::kMinLead, 0.01f);
}

// Distance attenuation of 3D sources: the rolloff curves by a table of distances, bad authoring
// that must not divide by zero, and what a source heard through a listener puts in the mix
// (quieter with distance, panned to its side, flat sources and listener-less worlds untouched).
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Asset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

using namespace vesper;

namespace {

struct GainCase {
  float distance, minDistance, maxDistance;
  AudioRolloff rolloff;
  float gain;
};

TEST(AudioSystemDistanceGain, FollowsTheRolloffCurves) {
  const std::vector<GainCase> cases = {
      // Linear: whole up to the minimum, straight down to silence at the maximum, silent past it.
      {0, 2, 22, AudioRolloff::Linear, 1},
      {2, 2, 22, AudioRolloff::Linear, 1},
      {7, 2, 22, AudioRolloff::Linear, 0.75f},
      {12, 2, 22, AudioRolloff::Linear, 0.5f},
      {21, 2, 22, AudioRolloff::Linear, 0.05f},
      {22, 2, 22, AudioRolloff::Linear, 0},
      {100, 2, 22, AudioRolloff::Linear, 0},
      // Inverse: min / distance, held at min / max beyond the maximum.
      {0.5f, 1, 30, AudioRolloff::Inverse, 1},
      {1, 1, 30, AudioRolloff::Inverse, 1},
      {2, 1, 30, AudioRolloff::Inverse, 0.5f},
      {4, 2, 30, AudioRolloff::Inverse, 0.5f},
      {10, 1, 30, AudioRolloff::Inverse, 0.1f},
      {30, 1, 30, AudioRolloff::Inverse, 1 / 30.0f},
      {300, 1, 30, AudioRolloff::Inverse, 1 / 30.0f},
      // Authoring faults: a maximum below the minimum acts as the minimum (a hard edge for
      // linear), a zero or negative minimum as 1 cm, never a division by zero.
      {3, 5, 1, AudioRolloff::Linear, 1},
      {6, 5, 1, AudioRolloff::Linear, 0},
      {6, 5, 1, AudioRolloff::Inverse, 5 / 5.0f},
      {0, 0, 10, AudioRolloff::Inverse, 1},
      {1, 0, 10, AudioRolloff::Inverse, 0.01f},
      {1, -3, 10, AudioRolloff::Linear, 1 - (1 - 0.01f) / (10 - 0.01f)},
  };
  for (const GainCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.distance << " min " << c.minDistance << " max " << c.maxDistance
                                    << (c.rolloff == AudioRolloff::Linear ? " linear" : " inverse"));
    float g = AudioSystem::DistanceGain(c.distance, c.minDistance, c.maxDistance, c.rolloff);
    EXPECT_NEAR(g, c.gain, 1e-5f);
  }
}

TEST(AudioSystemDistanceGain, NeverRisesWithDistance) {
  for (AudioRolloff r : {AudioRolloff::Linear, AudioRolloff::Inverse}) {
    float last = 2;
    for (float d = 0; d < 50; d += 0.25f) {
      float g = AudioSystem::DistanceGain(d, 1.5f, 20, r);
      EXPECT_LE(g, last) << d;
      EXPECT_GE(g, 0) << d;
      last = g;
    }
  }
}

class SpatialMixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioSystem::SetPaused(false);
    AudioSystem::SetMasterVolume(1);
    auto clip = std::make_shared<SoundClip>();
    clip->samples.assign(SoundClip::kSampleRate, 0.5f);  // one second of a constant 0.5, mono
    AssetCache::Put("test/spatial.clip", clip);
  }
  SceneObject& Ear() {
    SceneObject& o = w.CreateObject("ear");
    o.AddComponent<AudioListener>();
    return o;
  }
  SoundSource& Speaker(Vec3 at, float blend) {
    SceneObject& o = w.CreateObject("speaker");
    o.transform().SetPosition(at);
    auto& s = o.AddComponent<SoundSource>();
    s.clip = Asset<SoundClip>("test/spatial.clip");
    s.loop = true;
    s.spatialBlend = blend;
    s.minDistance = 2;
    s.maxDistance = 12;
    s.rolloff = AudioRolloff::Linear;
    s.Play();
    return s;
  }
  // Left and right of the mix's last frame after one step (volume glides over the first buffer).
  std::pair<float, float> Heard() {
    w.Step(0.02f);
    std::vector<float> out(512 * 2);
    AudioSystem& sys = w.System<AudioSystem>();
    sys.Mix(out.data(), 512, SoundClip::kSampleRate);
    sys.Mix(out.data(), 512, SoundClip::kSampleRate);
    return {out[out.size() - 2], out.back()};
  }
  World w;
};

TEST_F(SpatialMixTest, ASourceAheadIsQuieterWithDistanceAndCentred) {
  Ear();
  SoundSource& s = Speaker({0, 0, 7}, 1);  // halfway from 2 m to 12 m: half the gain
  auto [l, r] = Heard();
  EXPECT_NEAR(s.spatialGain(), 0.5f, 1e-4f);
  EXPECT_NEAR(l, 0.25f, 1e-3f);
  EXPECT_NEAR(r, 0.25f, 1e-3f);
  s.transform().SetPosition({0, 0, 20});  // past the maximum: silent
  std::tie(l, r) = Heard();
  EXPECT_NEAR(l, 0, 1e-4f);
  EXPECT_NEAR(r, 0, 1e-4f);
}

TEST_F(SpatialMixTest, ASourceToTheRightIsLouderOnTheRight) {
  Ear();
  Speaker({1.5f, 0, 0}, 1);  // within the minimum distance: whole, panned right
  auto [l, r] = Heard();
  EXPECT_NEAR(r, 0.5f, 1e-3f);
  EXPECT_LT(l, 0.2f);
  EXPECT_GT(l, 0.1f);  // never wholly to one side
}

TEST_F(SpatialMixTest, HalfBlendHalvesTheFallAndFlatOrEarlessSourcesAreWhole) {
  Ear();
  SoundSource& half = Speaker({0, 0, 12}, 0.5f);  // linear gain 0 there, blended half-way
  EXPECT_NEAR(half.spatialGain(), 0.5f, 1e-4f);
  SoundSource& flat = Speaker({0, 0, 50}, 0);
  EXPECT_NEAR(flat.spatialGain(), 1, 1e-6f);
  World earless;
  SceneObject& o = earless.CreateObject("speaker");
  o.transform().SetPosition({0, 0, 50});
  auto& s = o.AddComponent<SoundSource>();
  s.spatialBlend = 1;
  EXPECT_NEAR(s.spatialGain(), 1, 1e-6f);
}

TEST_F(SpatialMixTest, TheLatestShownListenerIsHeardFrom) {
  SceneObject& near = Ear();
  SceneObject& far = Ear();
  far.transform().SetPosition({0, 0, 100});
  SoundSource& s = Speaker({0, 0, 0}, 1);
  EXPECT_NEAR(s.spatialGain(), 0, 1e-6f);  // heard from the far ear, enabled last
  far.SetActive(false);
  EXPECT_NEAR(s.spatialGain(), 1, 1e-6f);  // hiding it hands over to the near one
  near.SetActive(false);
  EXPECT_NEAR(s.spatialGain(), 1, 1e-6f);  // no ear: flat
  far.SetActive(true);
  EXPECT_NEAR(s.spatialGain(), 0, 1e-6f);
}

TEST_F(SpatialMixTest, StartsAreLoggedWithTheirLoudness) {
  Ear();
  SoundSource& s = Speaker({0, 0, 7}, 1);
  s.volume = 0.8f;
  const auto& heard = w.System<AudioSystem>().heard();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back().clip, "test/spatial.clip");
  EXPECT_TRUE(heard.back().positional);
  uint64_t first = heard.back().seq;
  s.PlayOneShot(Asset<SoundClip>("test/spatial.clip"), 0.5f);
  EXPECT_EQ(heard.back().seq, first + 1);
  EXPECT_NEAR(heard.back().loudness, 0.8f * 0.5f * 0.5f, 1e-4f);
  // A loop coming round is heard again.
  for (int i = 0; i < 60; ++i) w.Step(0.02f);
  EXPECT_GT(heard.back().seq, first + 1);
}

}  // namespace

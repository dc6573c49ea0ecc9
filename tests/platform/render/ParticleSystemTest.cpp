// Particle emission over time, limits, the end of a cycle, and repeatability by seed.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/render/ParticleSystem.h"

using namespace vesper;

namespace {
ParticleSystem& MakeEmitter(World& w, float rate, float lifetime) {
  w.BeginBuild();
  SceneObject& o = w.CreateObject("fx");
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.emissionRate = rate;
  ps.startLifetime = lifetime;
  w.EndBuild();
  return ps;
}
}  // namespace

TEST(ParticleSystem, EmitsAtItsRateAndParticlesDieAtTheirLifetime) {
  World w;
  ParticleSystem& ps = MakeEmitter(w, 30, 0.5f);
  ASSERT_TRUE(ps.isPlaying());  // playOnAwake
  for (int i = 0; i < 6; ++i) w.Step(1.0f / 60);
  EXPECT_EQ(ps.particleCount(), 3);  // 0.1 s at 30 per second
  for (int i = 0; i < 54; ++i) w.Step(1.0f / 60);
  // After 1 s only particles of the last 0.5 s are alive: 15, give or take a frame.
  EXPECT_NEAR(ps.particleCount(), 15, 1);
  for (const Particle& p : ps.particles()) {
    EXPECT_LT(p.age, 0.5f);
    // Speed 5 m/s in a 25 degree cone around +Z.
    EXPECT_GT(p.velocity.z, 5 * std::cos(25 * kDegToRad) - 1e-3f);
    EXPECT_NEAR(p.velocity.Length(), 5, 1e-3f);
  }
}

TEST(ParticleSystem, RespectsMaxParticlesAndStop) {
  World w;
  ParticleSystem& ps = MakeEmitter(w, 1000, 10);
  ps.maxParticles = 50;
  for (int i = 0; i < 30; ++i) w.Step(1.0f / 30);
  EXPECT_EQ(ps.particleCount(), 50);
  ps.Stop();
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.isPlaying());  // until the last one dies
  ps.Clear();
  w.Step(1.0f / 30);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
}

TEST(ParticleSystem, OneCycleEmitsForItsDurationThenEnds) {
  World w;
  ParticleSystem& ps = MakeEmitter(w, 20, 0.25f);
  ps.loop = false;
  ps.duration = 0.5f;
  int born = 0, last = 0;
  for (int i = 0; i < 60; ++i) {
    w.Step(0.05f);
    for (const Particle& p : ps.particles())
      if (p.age == 0) ++born;  // born during this step
    last = ps.particleCount();
  }
  EXPECT_EQ(born, 10);  // 0.5 s at 20 per second
  EXPECT_EQ(last, 0);
  EXPECT_FALSE(ps.isPlaying());
}

TEST(ParticleSystem, SameSeedSameParticles) {
  auto run = [](uint64_t seed) {
    World w(seed);
    ParticleSystem& ps = MakeEmitter(w, 50, 2);
    for (int i = 0; i < 20; ++i) w.Step(1.0f / 60);
    return ps.particles().front().position;
  };
  EXPECT_EQ(run(7), run(7));
  EXPECT_NE(run(7), run(8));
}

TEST(ParticleSystem, HidingClearsAndShowingPlaysAgain) {
  World w;
  ParticleSystem& ps = MakeEmitter(w, 60, 5);
  for (int i = 0; i < 10; ++i) w.Step(1.0f / 60);
  ASSERT_GT(ps.particleCount(), 0);
  ps.object().SetActive(false);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
  ps.object().SetActive(true);
  EXPECT_TRUE(ps.isPlaying());
}

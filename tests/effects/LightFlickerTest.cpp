// Flickering lamps: the per-frame draw comes from the world's generator, once a frame, below
// `flickerDelay`; a 1 switches off, a 2 switches on, and the glow colour follows.
#include <set>

#include "effects/LightFlicker.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "tests/effects/EffectsFixture.h"

using namespace vesper;
using vesper::test::EffectsTest;

namespace {

class LightFlickerTest : public EffectsTest {
 protected:
  // A lamp whose light starts at an intensity neither switch writes, with a glow that never
  // spawns (spawning would draw from the same generator as the lamp).
  LightFlicker& Lamp(int flickerDelay, float startIntensity = 3) {
    SceneObject& lamp = world.CreateObject("Lamp");
    SceneObject& bulb = world.CreateObject("Bulb", &lamp.transform());
    light = &bulb.AddComponent<Light>();
    light->intensity = startIntensity;
    SceneObject& glowObj = world.CreateObject("Glow", &lamp.transform());
    glow = &glowObj.AddComponent<ParticleSystem>();
    glow->playOnAwake = false;
    glow->emissionRate = 0;
    glow->startColor = kAuthored;
    auto& f = lamp.AddComponent<LightFlicker>();
    f.lightElement = bulb.ref();
    f.lightParticle = glow;
    f.flickerDelay = flickerDelay;
    f.lightMaxIntesity = 7.5f;
    return f;
  }

  static constexpr Color kAuthored{0.5f, 0.5f, 0.5f, 1};
  Light* light = nullptr;
  ParticleSystem* glow = nullptr;
};

TEST_F(LightFlickerTest, EveryFrameReplaysOneDrawOfTheGenerator) {
  LightFlicker& f = Lamp(5);
  Random replay = world.random();  // the same generator state, drawn alongside
  float intensity = 3;
  Color colour = kAuthored;
  int offs = 0, ons = 0;
  for (int frame = 0; frame < 400; ++frame) {
    const int r = replay.Range(0, 5);
    world.Step(kDt);
    ASSERT_EQ(f.lastDraw(), r) << "frame " << frame;
    if (r == 1) intensity = 0, colour = f.offColor, ++offs;
    if (r == 2) intensity = 7.5f, colour = f.onColor, ++ons;
    ASSERT_FLOAT_EQ(light->intensity, intensity) << "frame " << frame << ", draw " << r;
    ASSERT_EQ(glow->startColor, colour) << "frame " << frame << ", draw " << r;
  }
  // Both switches and the steady draws all happened, each about a fifth / three fifths.
  EXPECT_GT(offs, 50);
  EXPECT_GT(ons, 50);
  EXPECT_GT(400 - offs - ons, 180);
}

TEST_F(LightFlickerTest, SmallBoundsOnlySwitchOffOrNeverChange) {
  struct Case {
    int flickerDelay;
    std::set<float> intensities;  // every intensity seen over the run
  };
  const Case cases[] = {
      {3, {3, 0, 7.5f}},  // control: both switches reachable
      {2, {3, 0}},        // draws are 0 or 1: the lamp only ever goes out
      {1, {3}},          {0, {3}}, {-4, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flickerDelay);
    LightFlicker& f = Lamp(c.flickerDelay);
    std::set<float> seen{light->intensity};
    std::set<int> draws;
    for (int i = 0; i < 200; ++i) {
      world.Step(kDt);
      seen.insert(light->intensity);
      draws.insert(f.lastDraw());
    }
    EXPECT_EQ(seen, c.intensities);
    EXPECT_GE(*draws.begin(), 0);
    EXPECT_LT(*draws.rbegin(), std::max(1, c.flickerDelay));
    if (c.flickerDelay <= 1) {
      EXPECT_EQ(glow->startColor, kAuthored);
    }
    world.Destroy(f.object());
    world.Step(kDt);
  }
}

TEST_F(LightFlickerTest, MissingLightIsReportedOnceAndTheGlowStillFollows) {
  LightFlicker& bare = Lamp(3);
  bare.lightElement = world.CreateObject("NoLight").ref();  // an object without a Light
  LightFlicker& unset = Lamp(3);
  unset.lightElement = nullptr;
  unset.lightParticle = nullptr;  // and no glow either
  ParticleSystem* bareGlow = bare.lightParticle.Get();
  std::set<bool> glowOn;
  for (int i = 0; i < 200; ++i) {
    world.Step(kDt);
    if (bare.lastDraw() == 1 || bare.lastDraw() == 2) {
      EXPECT_EQ(bareGlow->startColor, bare.lastDraw() == 2 ? bare.onColor : bare.offColor);
      glowOn.insert(bare.lastDraw() == 2);
    }
  }
  EXPECT_EQ(glowOn.size(), 2u);
  EXPECT_EQ(LogCount("\"lightElement\" has no Light"), 1);
  EXPECT_EQ(LogCount("\"lightElement\" is not set"), 1);
}

}  // namespace

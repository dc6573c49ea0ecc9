// Guidance trail waves: when each sprite goes off and comes back on, for a trail long enough to
// run overlapping waves and for one shorter than a band.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gameplay/Trail.h"
#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"

using namespace vesper;

namespace {

struct Change {
  double at;  // seconds after the trail's first frame
  int sprite;
  bool on;
};

class TrailTest : public ::testing::Test {
 protected:
  void SetUp() override {}

  Trail& MakeTrail(int sprites) {
    SceneObject& root = world.CreateObject("Trail");
    Trail& trail = root.AddComponent<Trail>();
    for (int i = 0; i < sprites; ++i) world.CreateObject("Dot", &root.transform()).AddComponent<SpriteRenderer>();
    // A hidden child is not part of the trail.
    world.CreateObject("Hidden", &root.transform()).AddComponent<SpriteRenderer>();
    root.transform().GetChild(sprites)->object().SetActive(false);
    return trail;
  }

  // Steps `seconds` of frames and records every colour change of the trail's sprites.
  std::vector<Change> Run(Trail& trail, double seconds) {
    std::vector<Change> out;
    std::vector<Color> last;
    double start = -1;
    const float dt = 1.f / 60;
    while (start < 0 || world.time().time - start < seconds) {
      world.Step(dt);
      if (start < 0) {
        start = world.time().time;
        for (auto& s : trail.Pair) last.push_back(s->color);
        for (size_t i = 0; i < last.size(); ++i)
          if (last[i] != Color::White()) out.push_back({0, int(i), last[i] == trail.MainColor});
        continue;
      }
      for (size_t i = 0; i < trail.Pair.size(); ++i) {
        Color c = trail.Pair[i]->color;
        if (c == last[i]) continue;
        out.push_back({world.time().time - start, int(i), c == trail.MainColor});
        last[i] = c;
      }
    }
    return out;
  }

  static const Change* Find(const std::vector<Change>& changes, int sprite, bool on, int nth = 0) {
    for (const Change& c : changes)
      if (c.sprite == sprite && c.on == on && nth-- == 0) return &c;
    return nullptr;
  }

  World world;
};

TEST_F(TrailTest, TwentySpritesRunOverlappingBandsEveryFourSeconds) {
  Trail& trail = MakeTrail(20);
  auto changes = Run(trail, 12.5);
  ASSERT_EQ(trail.Pair.size(), 20u);

  struct Expect {
    int sprite;
    bool on;
    int nth;
    double at;
  };
  const Expect table[] = {
      {0, false, 0, 0},                       // off at once
      {7, false, 0, 3.5},                     // one sprite per half second
      {8, false, 0, 4},                       // the first band reaches sprite 8 ...
      {0, true, 0, 4},                        // ... just as the next wave turns sprite 0 back on
      {19, false, 0, 9.5}, {0, false, 1, 8},  // the third wave
      {16, false, 0, 8},                      // the first wave, still running
      {8, true, 0, 8},     {0, true, 1, 12},
  };
  for (const Expect& e : table) {
    const Change* c = Find(changes, e.sprite, e.on, e.nth);
    ASSERT_NE(c, nullptr) << "sprite " << e.sprite << (e.on ? " on" : " off") << " #" << e.nth;
    EXPECT_NEAR(c->at, e.at, 1.5 / 60) << "sprite " << e.sprite << (e.on ? " on" : " off") << " #" << e.nth;
  }
  // At most ceil(20 / 8) waves run at once, each owning one routine.
  EXPECT_LE(world.routineCount(), 3u);
}

TEST_F(TrailTest, ShorterThanABandEndsWithEverySpriteOff) {
  Trail& trail = MakeTrail(6);
  auto changes = Run(trail, 10);
  ASSERT_EQ(changes.size(), 6u);  // each sprite goes off once and nothing turns back on
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(changes[size_t(i)].on);
    EXPECT_NEAR(changes[size_t(i)].at, 0.5 * i, 1.5 / 60);
  }
  for (auto& s : trail.Pair) EXPECT_EQ(s->color, trail.Alpha);
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(TrailTest, NextRoundBelowOneRunsASingleWave) {
  for (int nextRound : {0, -3}) {
    Trail& trail = MakeTrail(4);
    trail.NextRound = nextRound;
    auto changes = Run(trail, 3);
    ASSERT_EQ(changes.size(), 4u) << "NextRound " << nextRound;
    for (const Change& c : changes) EXPECT_FALSE(c.on);
    world.Destroy(trail.object());
    world.Step(1.f / 60);
  }
}

TEST_F(TrailTest, HidingStopsTheWavesAndShowingDoesNotRestartThem) {
  Trail& trail = MakeTrail(20);
  Run(trail, 1);
  trail.object().SetActive(false);
  trail.object().SetActive(true);
  auto before = trail.Pair[5]->color;
  for (int i = 0; i < 600; ++i) world.Step(1.f / 60);
  EXPECT_EQ(trail.Pair[5]->color, before);
  EXPECT_EQ(world.routineCount(), 0u);
}

}  // namespace

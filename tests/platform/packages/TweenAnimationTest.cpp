// Tweens: delay then easing to the end, backwards from where they are, the delay removed while
// it runs (the loading screen's fade-out), restart by id among several tweens on an object,
// loops, and the ease curves' ends.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/packages/TweenAnimation.h"
#include "platform/ui/Image.h"

using namespace vesper;

namespace {

constexpr float kDt = 0.125f;

class TweenAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    Log::Clear();
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-6f; t += kDt) world.Step(kDt);
  }
  /// A linear tween of the local x position from 0 to 10 over 1 s, not yet played.
  TweenAnimation& Mover(SceneObject& o, const char* id = "", float delay = 0) {
    auto& t = o.AddComponent<TweenAnimation>();
    t.id = id;
    t.autoPlay = false;
    t.ease = TweenEase::Linear;
    t.from = {0, 0, 0};
    t.to = {10, 0, 0};
    t.delay = delay;
    return t;
  }
  float X(SceneObject& o) const { return o.transform().localPosition().x; }

  int completed = 0;
  World world;
};

TEST_F(TweenAnimationTest, FadesAfterItsDelayAndCompletesOnce) {
  world.BeginBuild();
  SceneObject& o = world.CreateObject("Fade");
  auto& img = o.AddComponent<Image>();
  auto& t = o.AddComponent<TweenAnimation>();
  t.property = TweenProperty::Fade;
  t.from = {1, 0, 0};
  t.to = {0, 0, 0};
  t.duration = 1;
  t.delay = 0.5f;
  t.ease = TweenEase::Linear;
  t.onComplete.AddListener([this] { ++completed; });
  world.EndBuild();  // plays on its own when first shown

  EXPECT_TRUE(t.isPlaying());
  EXPECT_FLOAT_EQ(img.color.a, 1);  // the start value at once
  Run(0.5);
  EXPECT_FLOAT_EQ(img.color.a, 1);  // still waiting
  Run(0.5);
  EXPECT_FLOAT_EQ(img.color.a, 0.5f);
  Run(1);
  EXPECT_FLOAT_EQ(img.color.a, 0);
  EXPECT_FALSE(t.isPlaying());
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenAnimationTest, PlaysBackwardsFromWhereItIs) {
  SceneObject& o = world.CreateObject("Panel");
  auto& t = Mover(o);
  t.Play();
  Run(0.5);
  EXPECT_FLOAT_EQ(X(o), 5);
  t.PlayBackwards();
  Run(0.25);
  EXPECT_FLOAT_EQ(X(o), 2.5f);
  Run(0.5);
  EXPECT_FLOAT_EQ(X(o), 0);
  EXPECT_FALSE(t.isPlaying());

  // From the end once finished; Play afterwards goes forward again.
  t.Play();
  Run(1.5);
  EXPECT_FLOAT_EQ(X(o), 10);
  t.PlayBackwards();
  Run(0.25);
  EXPECT_FLOAT_EQ(X(o), 7.5f);
  t.Play();
  Run(0.25);
  EXPECT_FLOAT_EQ(X(o), 10);
}

// The loading screen: its fade may still be waiting out a delay when the load is ready; without
// the delay and backwards, it runs back at once from where it stands.
TEST_F(TweenAnimationTest, RemovingTheDelayEndsAPendingWait) {
  SceneObject& o = world.CreateObject("Fade");
  auto& t = Mover(o, "", 2);
  t.Restart();
  Run(0.5);
  EXPECT_FLOAT_EQ(X(o), 0);
  t.RemoveDelay();
  world.Step(kDt);
  EXPECT_FLOAT_EQ(X(o), 1.25f);
  t.Restart();  // and it stays gone for later plays
  world.Step(kDt);
  EXPECT_FLOAT_EQ(X(o), 1.25f);
}

TEST_F(TweenAnimationTest, RestartByIdRestartsOnlyThatIdOnThatObject) {
  SceneObject& card = world.CreateObject("Card");
  SceneObject& other = world.CreateObject("Other");
  auto& fade = Mover(card, "Fade");
  auto& scale = Mover(card, "Scale");
  auto& spin = Mover(card, "Spin");
  auto& elsewhere = Mover(other, "Fade");
  for (TweenAnimation* t : {&fade, &scale, &spin, &elsewhere}) t->Play();
  Run(1.5);
  EXPECT_EQ(TweenAnimation::RestartById(card, "Fade"), 1);
  EXPECT_EQ(Registry::CallOn(card, "TweenAnimation", "RestartById", Value("Scale")), Registry::CallResult::Ok);
  EXPECT_EQ(TweenAnimation::RestartById(card, "Nothing"), 0);
  EXPECT_TRUE(fade.isPlaying());
  EXPECT_TRUE(scale.isPlaying());
  EXPECT_FALSE(spin.isPlaying());
  EXPECT_FALSE(elsewhere.isPlaying());
  EXPECT_FLOAT_EQ(fade.elapsed(), 0);
}

TEST_F(TweenAnimationTest, LoopsRestartOrGoBackAndForth) {
  struct Case {
    TweenLoop type;
    int loops;
    float after;  // seconds
    float x;
    bool playing;
  };
  const Case cases[] = {
      {TweenLoop::Restart, 2, 1.5f, 5, true},    {TweenLoop::Restart, 2, 2.5f, 10, false},
      {TweenLoop::Yoyo, 2, 1.25f, 7.5f, true},   {TweenLoop::Yoyo, 2, 2.5f, 0, false},
      {TweenLoop::Yoyo, -1, 10.25f, 2.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("loops " + std::to_string(c.loops) + " after " + std::to_string(c.after));
    SceneObject& o = world.CreateObject("Looper");
    auto& t = Mover(o);
    t.loops = c.loops;
    t.loopType = c.type;
    t.Play();
    Run(c.after);
    EXPECT_FLOAT_EQ(X(o), c.x);
    EXPECT_EQ(t.isPlaying(), c.playing);
  }
}

TEST(TweenEaseTest, EveryEaseRunsFromZeroToOne) {
  for (TweenEase e : {TweenEase::Linear, TweenEase::InQuad, TweenEase::OutQuad, TweenEase::InOutQuad,
                      TweenEase::InOutSine, TweenEase::OutBack}) {
    EXPECT_NEAR(EaseValue(e, 0), 0, 1e-5) << int(e);
    EXPECT_NEAR(EaseValue(e, 1), 1, 1e-5) << int(e);
    EXPECT_NEAR(EaseValue(e, 2), 1, 1e-5) << int(e);  // clamped
  }
  EXPECT_LT(EaseValue(TweenEase::InQuad, 0.5f), 0.5f);
  EXPECT_GT(EaseValue(TweenEase::OutQuad, 0.5f), 0.5f);
  EXPECT_NEAR(EaseValue(TweenEase::InOutSine, 0.5f), 0.5f, 1e-5);
}

}  // namespace

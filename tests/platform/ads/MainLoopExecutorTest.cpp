// The way back to the main loop: work posted from SDK callbacks runs inside a frame on the main
// thread, in posting order; touching scene objects from the SDK thread aborts with a clear
// message instead of racing the main loop.
#include "platform/ads/FullScreenAdvert.h"
#include "platform/ads/MainLoopExecutor.h"
#include "platform/core/World.h"
#include "tests/platform/ads/AdsFixture.h"

namespace vesper::ads::test {
namespace {

using ExecutorTest = AdsTest;

TEST_F(ExecutorTest, WorkPostedFromTheSdkThreadRunsInTheNextFrameOnTheMainThread) {
  World world;
  const auto mainThread = std::this_thread::get_id();
  InterstitialAdvert::Load("unit/i", {}, [&](std::shared_ptr<InterstitialAdvert>, std::optional<AdvertError>) {
    Note("completion");
    MainLoopExecutor::Post([&] { Note("first"); });
    MainLoopExecutor::Post([&] {
      Note("second");
      // Posted while draining: the next frame's.
      MainLoopExecutor::Post([&] { Note("later"); });
    });
  });
  // The load answers at 0.5 s of the world's real-time clock: frame 30 at 60 frames a second.
  for (int i = 0; i < 29; ++i) world.Step(1.0f / 60);
  EXPECT_TRUE(events().empty());
  world.Step(1.0f / 60);
  ASSERT_EQ(events(), (std::vector<std::string>{"completion", "first", "second"}));
  EXPECT_NE(threads()[0], mainThread);
  EXPECT_EQ(threads()[1], mainThread);
  EXPECT_EQ(threads()[2], mainThread);
  world.Step(1.0f / 60);
  EXPECT_EQ(events().back(), "later");
  EXPECT_EQ(MainLoopExecutor::pending(), 0u);
}

TEST_F(ExecutorTest, AppStateChangesReachListenersOnTheSdkThread) {
  World world;
  AdsSdk::SubscribeAppState([&](AppState s) { Note(AppStateName(s)); });
  world.Step(0.1f);
  world.SetAppBackground(true);
  // Delivered at once, although a backgrounded world runs no frames.
  EXPECT_EQ(events(), std::vector<std::string>{"Background"});
  world.SetAppBackground(false);
  world.SetAppBackground(false);  // no change, nothing reported
  world.Step(0.1f);
  EXPECT_EQ(events(), (std::vector<std::string>{"Background", "Foreground"}));
  for (auto id : threads()) EXPECT_NE(id, std::this_thread::get_id());
}

#if VESPER_THREAD_CHECKS
TEST(ExecutorDeathTest, SceneObjectsTouchedFromTheSdkThreadAbort) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        Log::SetStderr(false);
        AdsSdk::Reset();
        World world;
        SceneObject& obj = world.CreateObject("Banner holder");
        ObjectId id = obj.id();
        // The mistake this check is for: a load completion that reaches a scene object directly.
        InterstitialAdvert::Load("unit/i", {}, [&world, id](auto, auto) { world.Get(id)->SetActive(false); });
        for (int i = 0; i < 60; ++i) world.Step(1.0f / 60);
      },
      "World::Get\\(ObjectId\\) called off the main loop");
}
#endif

}  // namespace
}  // namespace vesper::ads::test

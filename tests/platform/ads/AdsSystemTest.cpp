// The SDK's place in the frame: while an advert (or a form) covers the game the frame's input
// reads nothing and held touches end as canceled; the SDK follows the world's screen size.
#include "platform/ads/AdsSystem.h"
#include "platform/ads/FullScreenAdvert.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "tests/platform/ads/AdsFixture.h"

namespace vesper::ads::test {
namespace {

using AdsSystemTest = AdsTest;

TEST_F(AdsSystemTest, InputDoesNotReachTheGameWhileAnAdvertCoversIt) {
  World world;
  world.System<UiSystem>().SetScreenSize({800, 480});
  std::shared_ptr<InterstitialAdvert> ad;
  InterstitialAdvert::Load("unit/i", {}, [&](auto a, auto) { MainLoopExecutor::Post([&ad, a] { ad = a; }); });
  Input::FeedTouchDown(1, {100, 100});
  for (int i = 0; i < 31 && !ad; ++i) world.Step(1.0f / 60);
  ASSERT_TRUE(ad);
  EXPECT_EQ(AdsSdk::screenWidth(), 800);
  EXPECT_EQ(AdsSdk::screenHeight(), 480);
  ASSERT_EQ(Input::touchCount(), 1);  // the finger is down on the game

  ad->Show();
  world.Step(1.0f / 60);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);  // taken away by the advert
  Input::FeedTouchDown(2, {200, 200});
  Input::FeedKey(KeyCode::Space, true);
  world.Step(1.0f / 60);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));

  AdsSdk::CloseAdvert(true);
  world.Step(1.0f / 60);  // the frame after the close samples input again
  Input::FeedTouchDown(3, {300, 300});
  world.Step(1.0f / 60);
  EXPECT_EQ(Input::touchCount(), 1);
}

}  // namespace
}  // namespace vesper::ads::test

// The window's advert overlay: the close button of a full-screen test advert works only once its
// countdown has run out (then the reward is granted), skipping grants nothing, banners are drawn
// where the SDK places them and take their own clicks.
#include <epoxy/gl.h>

#include "app/window/AdOverlay.h"
#include "app/window/Screenshot.h"
#include "platform/ads/AdsSdk.h"
#include "platform/ads/BannerAdvert.h"
#include "platform/ads/FullScreenAdvert.h"
#include "platform/ads/MainLoopExecutor.h"
#include "platform/core/Log.h"
#include "tests/app/window/GlTestSupport.h"

namespace vesper::app {
namespace {

class GlAdOverlay : public testing::Test {
 protected:
  static constexpr int kW = 640, kH = 360;
  void SetUp() override {
    Log::SetStderr(false);
    ads::AdsSdk::Reset();
    std::string why;
    if (!testkit::OpenGlWindow(window_, kW, kH, &why)) GTEST_SKIP() << "no OpenGL 3.3 context: " << why;
    ASSERT_TRUE(overlay_.Init(&why)) << why;
    ads::AdsConfig cfg;
    cfg.close = 3;
    ads::AdsSdk::Configure(cfg);
    ads::AdsSdk::SetScreenSize(kW, kH);  // the main loop keeps it so in the window
  }
  void TearDown() override {
    ads::AdsSdk::Reset();
    Log::SetStderr(true);
  }
  void Advance(double s) {
    now_ += s;
    ads::AdsSdk::AdvanceClock(now_);
    ads::MainLoopExecutor::Drain();
  }
  /// A rewarded advert on screen; `rewards` counts what it grants.
  void ShowRewarded() {
    std::shared_ptr<ads::RewardedAdvert> ad;
    ads::RewardedAdvert::Load("unit/r", {}, [&](auto a, auto) { ad = a; });
    Advance(0.5);
    ASSERT_TRUE(ad);
    ad->Show([this](const ads::RewardItem&) { ++rewards_; });
  }
  std::string At(float x, float yFromTop) { return overlay_.HitName(x, float(kH) - yFromTop, kW, kH); }

  GlWindow window_;
  AdOverlay overlay_;
  double now_ = 0;
  std::atomic<int> rewards_{0};
};

TEST_F(GlAdOverlay, CloseWorksOnceTheCountdownHasRunOut) {
  ShowRewarded();
  const float closeX = kW - 105, closeY = 44;  // the close button, top right
  EXPECT_EQ(At(closeX, closeY), "AdClose");
  EXPECT_EQ(At(kW / 2.f, kH / 2.f), "AdCreative");
  overlay_.Click("AdClose");
  Advance(2.9);
  overlay_.Click("AdClose");
  EXPECT_TRUE(ads::AdsSdk::openAdvert());  // still counting down
  Advance(0.1);
  overlay_.Click("AdClose");
  EXPECT_FALSE(ads::AdsSdk::openAdvert());
  Advance(0);
  EXPECT_EQ(rewards_, 1);
  EXPECT_EQ(At(closeX, closeY), "");  // nothing left on screen
}

TEST_F(GlAdOverlay, SkippingARewardedAdvertGrantsNothing) {
  ShowRewarded();
  Advance(1);
  overlay_.Click("AdSkip");
  Advance(0);
  EXPECT_FALSE(ads::AdsSdk::openAdvert());
  EXPECT_EQ(rewards_, 0);
}

TEST_F(GlAdOverlay, BannersAreDrawnWhereTheSdkPlacesThem) {
  auto banner = ads::BannerAdvert::Create("unit/b", ads::AdSize::Banner(), ads::AdPosition::Bottom);
  banner->Load({});
  Advance(0.5);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  overlay_.Draw(kW, kH);
  std::vector<uint8_t> px = ReadPixels(kW, kH);
  // Bottom centre: the banner's teal; above it, the cleared black.
  testkit::Rgb in = testkit::PixelAt(px, kW, kW / 2 - 150, 10), out = testkit::PixelAt(px, kW, kW / 2, 120);
  EXPECT_GT(in.g, 80);
  EXPECT_GT(in.b, 80);
  EXPECT_LT(out.Luma(), 10);
  EXPECT_EQ(At(kW / 2.f - 150, kH - 10.f), "Banner#" + std::to_string(banner->id()));
  EXPECT_EQ(At(kW / 2.f, 100), "");  // the game's own area is not the overlay's
}

}  // namespace
}  // namespace vesper::app

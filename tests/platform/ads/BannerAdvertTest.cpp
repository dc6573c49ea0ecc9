// Banners: where each position puts them, drawn only once loaded and while shown, failed loads,
// and destroyed banners leaving the screen.
#include "platform/ads/BannerAdvert.h"
#include "tests/platform/ads/AdsFixture.h"

namespace vesper::ads::test {
namespace {

using BannerTest = AdsTest;

// RectOn works from size, position and the screen passed in, so no load is needed. Each margin is
// what the screen leaves over: Banner at Bottom on 1280x720 gives x = (1280 - 320) / 2 = 480 and y
// = 720 - 50 = 670.
TEST_F(BannerTest, PositionsAndSizesOnTheScreen) {
  struct Case {
    AdSize size;
    AdPosition position;
    int screenW, screenH;
    PixelRect rect;
  } cases[] = {
      {AdSize::Banner(), AdPosition::Top, 1280, 720, {480, 0, 320, 50}},
      {AdSize::Banner(), AdPosition::Bottom, 1280, 720, {480, 670, 320, 50}},
      {AdSize::MediumRectangle(), AdPosition::Center, 1280, 720, {490, 235, 300, 250}},
      {AdSize::Banner(), AdPosition::TopRight, 1280, 720, {960, 0, 320, 50}},
      {AdSize::Banner(), AdPosition::BottomLeft, 800, 480, {0, 430, 320, 50}},
      {AdSize::FullWidth(), AdPosition::Top, 1280, 720, {0, 0, 1280, 90}},  // tall screens get 90
      {AdSize::FullWidth(), AdPosition::Bottom, 800, 480, {0, 430, 800, 50}},
      {AdSize::Adaptive(400), AdPosition::Top, 1280, 720, {440, 0, 400, 60}},
      {AdSize::Adaptive(200), AdPosition::Top, 1280, 720, {540, 0, 200, 50}},  // at least 50 high
  };
  for (const Case& c : cases) {
    auto b = BannerAdvert::Create("unit/b", c.size, c.position);
    EXPECT_EQ(b->RectOn(c.screenW, c.screenH), c.rect) << int(c.position) << " " << c.size.width;
  }
  // The last two arguments are the left and top pixels. 720 / 13 is an integer division, so the
  // top is 55, not 55.38.
  auto custom = BannerAdvert::Create("unit/b", AdSize::MediumRectangle(), 5, 720 / 13);
  EXPECT_EQ(custom->RectOn(1280, 720), (PixelRect{5, 55, 300, 250}));
}

// Follows one banner through load, hide, show and destroy. Hide, Destroy and dropping the last
// pointer are checked with no Advance in between, so each must take effect on the screen at once.
TEST_F(BannerTest, DrawnOnceLoadedWhileShownUntilDestroyed) {
  auto b = BannerAdvert::Create("unit/b", AdSize::Banner(), AdPosition::Top);
  BannerEvents ev;
  ev.loaded = [this] { Note("loaded"); };
  ev.impression = [this] { Note("impression"); };
  b->SetEvents(ev);
  b->Load({});
  EXPECT_TRUE(AdsSdk::DrawnBanners().empty());  // not loaded yet
  // The default latency is up by 0.5 s, so the load answers inside this call.
  Advance(0.5);
  ASSERT_EQ(AdsSdk::DrawnBanners().size(), 1u);
  EXPECT_EQ(AdsSdk::DrawnBanners()[0].rect, (PixelRect{480, 0, 320, 50}));
  b->Hide();
  EXPECT_TRUE(AdsSdk::DrawnBanners().empty());
  b->Show();
  // Moves no time but delivers what is already due, so a second impression caused by Show would be
  // recorded before the events are compared.
  Advance(0);
  EXPECT_EQ(AdsSdk::DrawnBanners().size(), 1u);
  EXPECT_EQ(events(), (std::vector<std::string>{"loaded", "impression"}));  // one impression
  b->Destroy();
  // Show after Destroy must not bring the banner back.
  b->Show();
  EXPECT_TRUE(AdsSdk::DrawnBanners().empty());
  // A banner nobody holds any more is gone from the screen too.
  auto dropped = BannerAdvert::Create("unit/b", AdSize::Banner(), AdPosition::Bottom);
  dropped->Load({});
  Advance(0.5);
  // Exactly one, the new banner: the destroyed one must not be counted even though b still holds
  // it.
  EXPECT_EQ(AdsSdk::DrawnBanners().size(), 1u);
  dropped.reset();
  EXPECT_TRUE(AdsSdk::DrawnBanners().empty());
}

// A fill of 0 makes the load fail whatever the seed, and cfg.fail picks the code and its message.
// The unit's record keeps the failure as well, with NetworkError written as code 2.
TEST_F(BannerTest, FailedLoadIsReportedAndNothingIsDrawn) {
  AdsConfig cfg;
  cfg.fill = 0;
  cfg.fail = AdErrorCode::NetworkError;
  AdsSdk::Configure(cfg);
  auto b = BannerAdvert::Create("unit/b", AdSize::Banner(), AdPosition::Top);
  BannerEvents ev;
  ev.failedToLoad = [this](const AdvertError& e) { Note(e.message); };
  b->SetEvents(ev);
  b->Load({});
  Advance(0.5);
  EXPECT_EQ(events(), std::vector<std::string>{"Network error."});
  EXPECT_TRUE(AdsSdk::DrawnBanners().empty());
  ASSERT_EQ(AdsSdk::AdUnits().size(), 1u);
  EXPECT_EQ(AdsSdk::AdUnits()[0].state, "failed");
  EXPECT_EQ(AdsSdk::AdUnits()[0].lastError, "Code: 2, Message: Network error., Domain: vesper.ads");
}

}  // namespace
}  // namespace vesper::ads::test

// The ad manager over the offline SDK: the full-screen family's load, show and reload, the
// rewarded fallback and reward, the app-open gate and expiry, banners, and the one instance.
#include "ads/AdmobScript.h"
#include "tests/ads/AdsFixture.h"

using namespace vesper;
using namespace vesper::ads;

namespace {

using AdmobScriptTest = AdsFixture;

TEST_F(AdmobScriptTest, InterstitialLoadsShowsAndReloadsASecondAfterTheShow) {
  AdmobScript& m = Manager();
  m.LoadInterstitialAd();
  EXPECT_EQ(Count("Loading the interstitial ad."), 1);
  Run(0.6);  // the SDK's latency is 0.5 s
  ASSERT_EQ(Count("Interstitial ad loaded with response : "), 1);
  ASSERT_TRUE(m.interstitialAd);
  auto shown = m.interstitialAd;

  EXPECT_TRUE(m.ShowInterstitialAd());
  EXPECT_EQ(Count("Showing interstitial ad."), 1);
  Frames(1);
  EXPECT_TRUE(AdvertUp(AdFormat::Interstitial));
  Run(0.9);
  EXPECT_EQ(Count("Loading the interstitial ad."), 1);
  Run(0.2);
  // The reload let go of the advert on screen, which stays up until the viewer closes it.
  EXPECT_EQ(Count("Loading the interstitial ad."), 2);
  EXPECT_TRUE(shown->destroyed());
  EXPECT_TRUE(AdvertUp(AdFormat::Interstitial));
  Run(0.6);
  ASSERT_TRUE(m.interstitialAd);
  EXPECT_NE(m.interstitialAd, shown);
  EXPECT_TRUE(m.interstitialAd->CanShow());
}

TEST_F(AdmobScriptTest, ShowingWithNothingLoadedLogsAndReloadsEachTime) {
  Configure([](AdsConfig& c) {
    c.fill = 0;
    c.fail = AdErrorCode::NetworkError;
  });
  AdmobScript& m = Manager();
  EXPECT_FALSE(m.ShowInterstitialAd());
  EXPECT_FALSE(m.ShowInterstitialAd());
  EXPECT_EQ(Errors("Interstitial ad is not ready yet."), 2);
  Run(1.1);
  EXPECT_EQ(Count("Loading the interstitial ad."), 2);
  Run(0.6);
  // Each failure is an error line with the SDK's error; nothing retries on its own.
  EXPECT_EQ(Errors("interstitial failed : Code: 2"), 2);
  Run(3);
  EXPECT_EQ(Count("Loading the interstitial ad."), 2);
  EXPECT_FALSE(m.interstitialAd);
}

TEST_F(AdmobScriptTest, ReloadsAndTheGateRunOnTheRealClockBehindThePauseHold) {
  AdmobScript& m = Manager();
  m.LoadInterstitialAd();
  Run(0.6);
  world.SetHeld(true);  // the pause panel, which asks for an interstitial
  ASSERT_TRUE(m.ShowInterstitialAd());
  Run(1.1);
  EXPECT_EQ(Count("Loading the interstitial ad."), 2);
  EXPECT_FALSE(m.CanShowAppOpen);
  ASSERT_TRUE(AdsSdk::CloseAdvert(true));
  Run(2.8);
  EXPECT_FALSE(m.CanShowAppOpen);
  Run(0.3);
  EXPECT_TRUE(m.CanShowAppOpen);
  EXPECT_TRUE(m.interstitialAd && m.interstitialAd->CanShow());
}

TEST_F(AdmobScriptTest, RewardedFallsBackToARewardedInterstitialAndBothReload) {
  AdmobScript& m = Manager();
  m.LoadRewardedInterstitialAd();
  EXPECT_EQ(Count("Loading the rewarded interstitial ad."), 1);
  Run(0.6);
  ASSERT_FALSE(AdmobScript::rewardedAd);
  int earned = 0;
  EXPECT_TRUE(m.ShowRewardedAd([&] { ++earned; }));
  Frames(1);
  EXPECT_TRUE(AdvertUp(AdFormat::RewardedInterstitial));
  EXPECT_TRUE(m.IsInvokingRealtime("LoadRewardedAd"));
  EXPECT_TRUE(m.IsInvokingRealtime("LoadRewardedInterstitialAd"));
  Run(1.7);
  EXPECT_EQ(Count("Loading the rewarded interstitial ad."), 2);
  EXPECT_TRUE(AdmobScript::rewardedAd);
  // Watched to the end: the caller hears of the reward; the rewarded interstitial logs nothing.
  ASSERT_TRUE(AdsSdk::CloseAdvert(true));
  Frames(2);
  EXPECT_EQ(earned, 1);
  EXPECT_EQ(Count("Rewarded ad rewarded the user."), 0);
}

TEST_F(AdmobScriptTest, OnlyAWatchedRewardedAdvertRewards) {
  struct Case {
    bool watched;
    int earned;
  };
  for (Case c : {Case{true, 1}, Case{false, 0}}) {
    SCOPED_TRACE(c.watched);
    Log::Clear();
    AdmobScript& m = Manager();
    m.LoadRewardedAd();
    Run(0.6);
    ASSERT_TRUE(AdmobScript::rewardedAd);
    int earned = 0;
    EXPECT_TRUE(m.ShowRewardedAd([&] { ++earned; }));
    Frames(1);
    ASSERT_TRUE(AdvertUp(AdFormat::Rewarded));
    ASSERT_TRUE(AdsSdk::CloseAdvert(c.watched));
    Frames(2);
    EXPECT_EQ(earned, c.earned);
    EXPECT_EQ(Count("Rewarded ad rewarded the user. Type: coins, amount: 10."), c.earned);
    world.Destroy(m.object());
    Frames(1);
    ResetAdverts();
  }
}

TEST_F(AdmobScriptTest, NothingLoadedAtAllShowsNothingAndReloadsBoth) {
  Configure([](AdsConfig& c) { c.fill = 0; });
  AdmobScript& m = Manager();
  EXPECT_FALSE(m.ShowRewardedAd());
  EXPECT_FALSE(m.ShowRewardedInterstitialAd());
  Frames(1);
  EXPECT_FALSE(AdsSdk::openAdvert());
  Run(1.7);
  EXPECT_EQ(Errors("rewarded interstitial ad failed to load an ad with error : Code: 3"), 2);
}

TEST_F(AdmobScriptTest, TheAppOpenGateStaysShutWhileAnAdvertIsUpAndForThreeSecondsAfter) {
  AdmobScript& m = Manager();
  m.LoadAppOpenAd();
  m.LoadInterstitialAd();
  Run(0.6);
  ASSERT_EQ(Count("App Open ad loaded. Please background the app and return."), 1);
  ASSERT_TRUE(m.IsAppOpenAdAvailable());

  ASSERT_TRUE(m.ShowInterstitialAd());
  Frames(2);
  EXPECT_FALSE(m.CanShowAppOpen);
  world.SetAppBackground(true);
  world.SetAppBackground(false);
  Frames(2);
  EXPECT_EQ(Count("App State is Background"), 1);
  EXPECT_EQ(Count("App State is Foreground"), 1);
  EXPECT_TRUE(AdvertUp(AdFormat::Interstitial));  // still the interstitial, no app-open advert
  AdsSdk::CloseAdvert(true);
  Run(1);
  world.SetAppBackground(true);
  world.SetAppBackground(false);
  Frames(2);
  EXPECT_FALSE(AdsSdk::openAdvert());  // within 3 s of the close
  Run(2.2);
  EXPECT_TRUE(m.CanShowAppOpen);
  world.SetAppBackground(true);
  world.SetAppBackground(false);
  Frames(2);
  EXPECT_TRUE(AdvertUp(AdFormat::AppOpen));
  EXPECT_EQ(Count("App open ad opened."), 1);
  EXPECT_FALSE(m.CanShowAppOpen);

  // Its close loads the next one but leaves the gate shut: no app-open advert follows another.
  AdsSdk::CloseAdvert(true);
  Run(0.7);
  EXPECT_EQ(Count("App open ad closed."), 1);
  EXPECT_EQ(Count("App Open ad loaded."), 2);
  world.SetAppBackground(true);
  world.SetAppBackground(false);
  Run(4);
  EXPECT_FALSE(AdsSdk::openAdvert());
  EXPECT_FALSE(m.CanShowAppOpen);
}

TEST_F(AdmobScriptTest, AnAppOpenAdvertExpiresAfterFourHours) {
  AdmobScript& m = Manager();
  m.LoadAppOpenAd();
  Run(0.6);
  ASSERT_TRUE(m.IsAppOpenAdAvailable());
  auto held = m.appOpenAd;
  // Five hours in the background: the real clock runs on, the game does not.
  world.SetAppBackground(true);
  world.Step(5 * 60 * 60);
  world.SetAppBackground(false);
  Frames(2);
  EXPECT_EQ(Count("App State is Foreground"), 1);
  EXPECT_FALSE(m.IsAppOpenAdAvailable());
  EXPECT_FALSE(AdsSdk::openAdvert());
  // With the gate open the return does not replace it either.
  Run(1);
  EXPECT_EQ(m.appOpenAd, held);
  // A run with the gate shut asks for a fresh one.
  m.CanShowAppOpen = false;
  m.ShowAppOpenAd();
  Run(0.6);
  EXPECT_NE(m.appOpenAd, held);
  EXPECT_TRUE(m.IsAppOpenAdAvailable());
}

TEST_F(AdmobScriptTest, ASecondInstanceIsDestroyedOnCreationAndNeverStarts) {
  AdmobScript& first = Manager();
  ASSERT_EQ(AdmobScript::instance.Get(), &first);
  EXPECT_TRUE(first.object().survivesSceneLoad());
  SceneObject& other = world.CreateObject("AdmobScript (2)");
  other.AddComponent<AdmobScript>();
  Frames(1);
  EXPECT_EQ(world.FindObject("AdmobScript (2)"), nullptr);
  EXPECT_EQ(AdmobScript::instance.Get(), &first);
  // Only the first one hears the app's state.
  world.SetAppBackground(true);
  world.SetAppBackground(false);
  Frames(2);
  EXPECT_EQ(Count("App State is Foreground"), 1);
}

TEST_F(AdmobScriptTest, BannersReplaceStackAndAllGoTogether) {
  AdmobScript& m = Manager();
  m.RequestBannerAd(AdSize::Banner(), AdPosition::Top);
  auto first = m.bannerView;
  m.RequestBannerAd(AdSize::FullWidth(), AdPosition::Top);
  EXPECT_TRUE(first->destroyed());
  m.RequestCustomBanner();
  auto custom = m.customBannerView;
  m.RequestCustomBanner();
  EXPECT_FALSE(custom->destroyed());  // an earlier custom banner stays
  EXPECT_EQ(m.banners.size(), 4u);
  EXPECT_EQ(m.customBannerView->RectOn(1280, 720), (PixelRect{5, 720 / 13, 300, 250}));
  Run(0.6);
  EXPECT_EQ(AdsSdk::DrawnBanners().size(), 3u);

  m.HideCustomBanner();
  EXPECT_TRUE(custom->visible());
  EXPECT_FALSE(m.customBannerView->visible());
  m.DestroyAllBanners();
  for (auto& b : m.banners) EXPECT_TRUE(b->destroyed());
  EXPECT_EQ(m.banners.size(), 4u);
  EXPECT_TRUE(AdsSdk::DrawnBanners().empty());
}

TEST_F(AdmobScriptTest, BannerViewsThatDoNotExistAreLeftAlone) {
  AdmobScript& m = Manager();
  m.ShowBanner();
  m.HideBanner();
  m.ShowCustomBanner();
  m.HideCustomBanner();
  m.DestroyBanner();
  m.DestroyCustomBanner();
  m.DestroyAllBanners();
  EXPECT_TRUE(m.banners.empty());
}

}  // namespace

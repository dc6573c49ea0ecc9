// The advert facade: which builds and purchases get interstitials, the banner setting, the store
// links, the first loads and the rate-us popup.
#include "ads/Ads.h"
#include "platform/ads/ReviewPopup.h"
#include "tests/ads/AdsFixture.h"

using namespace vesper;
using namespace vesper::ads;

namespace {

using AdsTest = AdsFixture;

TEST_F(AdsTest, ShowAdsShowsInterstitialsOnlyToAndroidBuildsWithoutPurchase) {
  struct Case {
    Ads::APKFor store;
    bool purchased;
    bool shown;
  };
  for (Case c : {Case{Ads::APKFor::Android, false, true}, Case{Ads::APKFor::Android, true, false},
                 Case{Ads::APKFor::Amazon, false, false}, Case{Ads::APKFor::Amazon, true, false}}) {
    SCOPED_TRACE(::testing::Message() << "amazon " << (c.store == Ads::APKFor::Amazon) << " purchased " << c.purchased);
    // The store is reopened in memory for each case, so the purchase flag written by the case
    // before cannot leak into this one.
    SettingsStore::Instance().OpenInMemory();
    // Set before the manager and the facade exist, so both start with the purchase state already
    // in place.
    Ads::AdsPurchased(c.purchased);
    Manager();
    // The store goes in through the callback, not onto the returned facade, because AmazonBuild is
    // compared straight away with no frame in between.
    Ads& ads = Facade([&](Ads& a) { a.apkFor = c.store; });
    EXPECT_EQ(ads.AmazonBuild, c.store == Ads::APKFor::Amazon);
    Run(0.6);  // the facade's first loads
    ads.ShowAds();
    Frames(1);
    EXPECT_EQ(AdvertUp(AdFormat::Interstitial), c.shown);
    // Purchased or not, rewarded adverts still show.
    AdsSdk::CloseAdvert(true);
    Frames(1);
    EXPECT_TRUE(ads.ShowRewardedAd());
    AdsSdk::CloseAdvert(true);
    // Both objects must be gone before the next case. The tests reach the manager through a static
    // instance, and a facade made while another is registered stays unregistered, so a survivor
    // would change what the next case measures.
    world.Destroy(ads.object());
    world.Destroy(AdmobScript::instance->object());
    Frames(1);
    ResetAdverts();
  }
}

TEST_F(AdsTest, RemoveAdsStaysSet) {
  Ads& ads = Facade();
  ads.RemoveAds();
  // The raw key is spelled out beside the static reader, so renaming it fails here; a rename would
  // lose purchases already stored under the old key.
  EXPECT_EQ(SettingsStore::Instance().GetInt("adspurchased"), 1);
  EXPECT_TRUE(Ads::AdsPurchased());
}

TEST_F(AdsTest, TheBannerSettingFollowsTheConfiguredTypeOnEveryStart) {
  struct Case {
    Ads::BannerType type;
    int stored;
    AdSize size;
  };
  for (Case c : {Case{Ads::BannerType::Banner, 1, AdSize::Banner()},
                 Case{Ads::BannerType::SmartBanner, 2, AdSize::FullWidth()}}) {
    // 7 is neither of the expected values, 1 and 2, so a facade that left the old setting alone
    // would be caught in both cases.
    SettingsStore::Instance().SetInt("banner", 7);
    AdmobScript& m = Manager();
    Ads& ads = Facade([&](Ads& a) { a.defaultBannerType = c.type; });
    EXPECT_EQ(SettingsStore::Instance().GetInt("banner"), c.stored);
    EXPECT_TRUE(ads.ShowTopBanner());
    ASSERT_TRUE(m.bannerView);
    EXPECT_EQ(m.bannerView->size(), c.size);
    EXPECT_EQ(m.bannerView->position(), AdPosition::Top);
    world.Destroy(ads.object());
    world.Destroy(m.object());
    Frames(1);
    ResetAdverts();
  }
  // Any other stored value asks for no banner.
  Manager();
  Ads& ads = Facade();
  // Written after the facade is made, because a starting facade overwrites the setting with its
  // configured type and the 0 would be lost.
  Ads::Banner(0);
  EXPECT_FALSE(ads.ShowTopBanner());
  EXPECT_FALSE(AdmobScript::instance->bannerView);
}

TEST_F(AdsTest, StoreLinksFollowTheBuild) {
  const std::string id = Device::identifier();
  struct Case {
    Ads::APKFor store;
    std::string rating, moreGames;
  };
  // The Android build rates through the store prefix plus the identifier but sends More_Games to a
  // fixed address. The Amazon build uses the same prefix and identifier for both.
  for (const Case& c : {Case{Ads::APKFor::Android, AdIds::AndroidStorePrefix + id, AdIds::MoreGamesURL},
                        Case{Ads::APKFor::Amazon, AdIds::AmazonStorePrefix + id, AdIds::AmazonStorePrefix + id}}) {
    Log::Clear();
    Ads& ads = Facade([&](Ads& a) { a.apkFor = c.store; });
    Frames(1);
    // PathOnStore holds the prefix alone, and the identifier is joined on when a link is opened.
    EXPECT_EQ(ads.PathOnStore + id, c.rating);
    ads.Show_Rating();
    EXPECT_EQ(Count("opening link " + c.rating), 1);
    // Cleared between the two links because the Amazon case opens the same address twice: without
    // this the second count would be 2, not 1.
    Log::Clear();
    ads.More_Games();
    EXPECT_EQ(Count("opening link " + c.moreGames), 1);
    ads.ShowPrivacyDocument();
    EXPECT_EQ(Count("opening link " + AdIds::PrivacyURL), 1);
    world.Destroy(ads.object());
    Frames(1);
    ResetAdverts();
  }
}

TEST_F(AdsTest, TheFirstFrameLoadsEveryFormatAndOffersTheRatingLater) {
  AdmobScript& m = Manager();
  Facade();
  // One frame is enough for the load requests to be logged. The adverts themselves arrive later,
  // so they are checked after another 0.6 seconds.
  Frames(1);
  EXPECT_EQ(Count("Loading the interstitial ad."), 1);
  EXPECT_EQ(Count("Loading the rewarded interstitial ad."), 1);
  EXPECT_EQ(Device::sleepTimeout(), -1);
  Run(0.6);
  EXPECT_TRUE(m.interstitialAd);
  EXPECT_TRUE(m.appOpenAd);
  EXPECT_TRUE(AdmobScript::rewardedAd);
  EXPECT_TRUE(m.rewardedInterstitialAd);

  // Brackets the popup's delay: still closed a little over 0.6 seconds into the run, open by a
  // little over 2.6.
  EXPECT_FALSE(ReviewPopup::open());
  Run(2);
  auto popup = ReviewPopup::open();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->title, "Like this game?");
  EXPECT_EQ(popup->message, "Please take a moment to rate it. Thanks for your support!");
  EXPECT_EQ(popup->rateButton, "Rate Now");
  EXPECT_EQ(popup->laterButton, "Later");
  EXPECT_EQ(popup->link, AdIds::AndroidStorePrefix + Device::identifier());
  ASSERT_TRUE(ReviewPopup::Answer(ReviewResult::RemindLater));
  Frames(2);
  EXPECT_EQ(Count("Remind Button pressed"), 1);
}

TEST_F(AdsTest, ALaterFacadeStaysUnregisteredButLoadsAgain) {
  Manager();
  Ads& first = Facade();
  Frames(1);
  // SmartBanner would be stored as 2, so the 1 found below shows that the second facade did not
  // write the setting.
  Ads& second = Facade([](Ads& a) { a.defaultBannerType = Ads::BannerType::SmartBanner; });
  EXPECT_EQ(Ads::Calling.Get(), &first);
  EXPECT_EQ(SettingsStore::Instance().GetInt("banner"), 1);  // only the registered one writes it
  EXPECT_FALSE(second.object().survivesSceneLoad());
  Frames(1);
  // The count runs over the whole test: one load from the first facade's frame and one from the
  // second's.
  EXPECT_EQ(Count("Loading the interstitial ad."), 2);
  // The rate-us popup is the registered facade's alone: one a run.
  Run(2.6);
  ASSERT_TRUE(ReviewPopup::open());
  // Answered so that the first popup is out of the way; a popup open at the end could then have
  // come from the second facade.
  ReviewPopup::Answer(ReviewResult::RemindLater);
  // Longer than the 2.6 seconds that sufficed for the first popup, so a second one would have had
  // time to open.
  Run(3);
  EXPECT_FALSE(ReviewPopup::open());
}

TEST_F(AdsTest, WithoutAnAdManagerEveryRequestReturnsAtOnce) {
  Ads& ads = Facade();
  Frames(1);
  EXPECT_FALSE(ads.ShowInterstitial());
  EXPECT_FALSE(ads.ShowRewardedAd());
  EXPECT_FALSE(ads.ShowInterstitialRewardedAd());
  // Unlike the three calls above, these two report true even with no manager, so their result does
  // not tell a caller that an advert is up.
  EXPECT_TRUE(ads.AdOpenAd());
  EXPECT_TRUE(ads.ShowCustomBanner());
  ads.HideCustomBanner();
  ads.HideBanner();
  // A lower bound, so the test does not pin down which of the calls write the line.
  EXPECT_GE(Count("Ads: no ad manager"), 4);
}

}  // namespace

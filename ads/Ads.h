// The advert facade every screen uses: interstitial, rewarded, app-open and banner requests, the
// rate-us popup and the store, more-games and privacy links. It keeps the advert settings
// ("banner", "adspurchased", "AdsStatus"), starts the first loads and forwards the rest to the ad
// manager `AdmobScript`. The first facade survives scene loads and is `Calling`.
#pragma once

#include <functional>
#include <string>

#include "ads/AdmobScript.h"
#include "platform/ads/ReviewPopup.h"
#include "platform/core/Component.h"

class Ads : public vesper::Component {
  VESPER_COMPONENT(Ads, vesper::Component)

 public:
  enum class BannerType { Banner = 0, SmartBanner = 1 };
  enum class APKFor { Android = 0, Amazon = 1 };

  /// The first facade created; it survives scene loads.
  static vesper::Ref<Ads> Calling;

  /// Set on creation of the registered facade: `apkFor` is Amazon.
  bool AmazonBuild = false;
  /// Store page prefix for the build's store; the app's identifier is appended.
  std::string PathOnStore;
  BannerType defaultBannerType = BannerType::Banner;
  APKFor apkFor = APKFor::Android;

  // Settings over the store. Non-zero reads as true.
  static bool AdsStatus();
  static void AdsStatus(bool value);
  /// 1 standard banner, 2 full-width banner, other: none.
  static int Banner();
  static void Banner(int value);
  /// True stops the interstitials that ShowAds asks for.
  static bool AdsPurchased();
  static void AdsPurchased(bool value);

  /// An interstitial, unless adverts were bought or this is the Amazon build.
  void ShowAds();
  bool ShowInterstitial();
  /// A rewarded advert, or a rewarded interstitial when none is loaded. `earned` runs on the main
  /// loop only once the viewer has watched it to the end; nothing runs when no advert shows.
  bool ShowRewardedAd(std::function<void()> earned);
  bool ShowRewardedAd() { return ShowRewardedAd(std::function<void()>{}); }
  bool ShowInterstitialRewardedAd();
  /// Shows an app-open advert if one may be shown. Returns true.
  bool AdOpenAd();
  bool ShowBanner(vesper::ads::AdSize size, vesper::ads::AdPosition position);
  /// The top banner of the size "banner" names; false when it names none.
  bool ShowTopBanner();
  /// A new medium rectangle each call. Returns true.
  bool ShowCustomBanner();
  void HideCustomBanner();
  void HideBanner();
  void HideGivenBanner(BannerType type);
  void RemoveAds();
  /// Opens the app's store page.
  void Show_Rating();
  void More_Games();
  void ShowPrivacyDocument();
  void OnRatePopUp();
  void OnRateUSPopupComplete(vesper::ads::ReviewResult state);
  void AmazonAds();
  void LogScreen(std::string text);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;

 private:
  /// The ad manager, or nullptr (logged) when the scenes brought none.
  AdmobScript* Manager(const char* what) const;
  int popupToken_ = 0;
};

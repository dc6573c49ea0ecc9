/*
 * Turns requests from screens into calls on the ad manager, adding the stored settings and the
 * store-specific links. Requests look the manager up each time and carry on without it, so a scene
 * that has none still works. The first facade becomes `Calling` and sets the build and banner
 * settings; its first frame then prepares the store link, the rating popup and the first loads.
 */
#include "ads/Ads.h"

#include <utility>

#include "ads/AdIds.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/store/SettingsStore.h"

using vesper::Device;
using vesper::Log;
using vesper::SettingsStore;
using namespace vesper::ads;

vesper::Ref<Ads> Ads::Calling;

bool Ads::AdsStatus() { return SettingsStore::Instance().GetInt("AdsStatus") != 0; }
void Ads::AdsStatus(bool value) { SettingsStore::Instance().SetInt("AdsStatus", value ? 1 : 0); }
int Ads::Banner() { return SettingsStore::Instance().GetInt("banner"); }
void Ads::Banner(int value) { SettingsStore::Instance().SetInt("banner", value); }
bool Ads::AdsPurchased() { return SettingsStore::Instance().GetInt("adspurchased") != 0; }
void Ads::AdsPurchased(bool value) { SettingsStore::Instance().SetInt("adspurchased", value ? 1 : 0); }

void Ads::OnCreate() {
  // Later facades (a menu scene loaded again) stay, unregistered, and still do their own
  // enable and first-frame work.
  if (Calling) return;
  Calling = vesper::Ref<Ads>(this);
  object().SetSurvivesSceneLoad(true);
  AmazonBuild = apkFor == APKFor::Amazon;
  // The stored number is not the enum's own value: Banner (0) is saved as 1 and SmartBanner (1) as
  // 2, leaving 0 for no banner, as ShowTopBanner expects. It is written each time a facade
  // registers, replacing what was stored before.
  Banner(defaultBannerType == BannerType::SmartBanner ? 2 : defaultBannerType == BannerType::Banner ? 1 : 0);
}

// Paired with OnDisable, which returns the token and resets it to 0, so a facade that is switched
// off and on again holds one subscription at a time.
void Ads::OnEnable() {
  vesper::Ref<Ads> self(this);
  // The popup answers on the main loop, so the handler may touch the facade.
  popupToken_ = ReviewPopup::SubscribeCompleted([self](ReviewResult state) {
    if (Ads* a = self.Get()) a->OnRateUSPopupComplete(state);
  });
}

void Ads::OnDisable() {
  if (popupToken_) ReviewPopup::UnsubscribeCompleted(popupToken_);
  popupToken_ = 0;
}

void Ads::OnFirstFrame() {
  AdIds::EnsureLoaded();
  // Must be set before the popup call below comes due, because OnRatePopUp builds its link from
  // it.
  PathOnStore = AmazonBuild ? AdIds::AmazonStorePrefix : AdIds::AndroidStorePrefix;
  // The rate-us popup is an app-start offer: only the registered facade makes it, once. A later
  // facade (every menu scene brings one) would raise it again, over whatever the player is doing,
  // on every visit to that menu.
  if (Calling == vesper::Ref<Ads>(this)) Invoke("OnRatePopUp", 2.5f);
  Device::SetSleepTimeout(-1);
  // A later facade repeats these loads. LoadAppOpenAd keeps an advert that is still available,
  // while the other three drop what is held and request a new one.
  if (AdmobScript* m = Manager("first loads")) {
    m->LoadInterstitialAd();
    m->LoadAppOpenAd();
    m->LoadRewardedAd();
    m->LoadRewardedInterstitialAd();
  }
}

// Callers must check for nullptr. The hide methods read the instance directly instead, so hiding
// with no manager leaves no log line.
AdmobScript* Ads::Manager(const char* what) const {
  AdmobScript* m = AdmobScript::instance.Get();
  if (!m) Log::Info("Ads: no ad manager; %s skipped", what);
  return m;
}

void Ads::ShowAds() {
  Log::Info("Ads: interstitial requested");
  // The purchase and Amazon checks are made only here. ShowInterstitial, the rewarded calls and
  // the banner calls do not consult them.
  if (!AdsPurchased() && !AmazonBuild) ShowInterstitial();
}

bool Ads::ShowInterstitial() {
  AdmobScript* m = Manager("interstitial");
  return m && m->ShowInterstitialAd();
}

// False means no advert was shown, either because there is no manager or because neither rewarded
// format was ready; `earned` is then dropped.
bool Ads::ShowRewardedAd(std::function<void()> earned) {
  Log::Info("Ads: rewarded advert requested");
  AdmobScript* m = Manager("rewarded advert");
  return m && m->ShowRewardedAd(std::move(earned));
}

bool Ads::ShowInterstitialRewardedAd() {
  AdmobScript* m = Manager("rewarded interstitial");
  return m && m->ShowRewardedInterstitialAd();
}

bool Ads::AdOpenAd() {
  if (AdmobScript* m = Manager("app-open advert")) m->ShowAppOpenAd();
  return true;
}

bool Ads::ShowBanner(AdSize size, AdPosition position) {
  if (AdmobScript* m = Manager("banner")) m->RequestBannerAd(size, position);
  return true;
}

// Example: a default of SmartBanner is stored as 2 and gives a full-width banner at the top.
// Values other than 1 and 2 request nothing.
bool Ads::ShowTopBanner() {
  switch (Banner()) {
    case 1: return ShowBanner(AdSize::Banner(), AdPosition::Top);
    case 2: return ShowBanner(AdSize::FullWidth(), AdPosition::Top);
    default: return false;
  }
}

bool Ads::ShowCustomBanner() {
  Log::Info("Ads: custom banner shown");
  if (AdmobScript* m = Manager("custom banner")) m->RequestCustomBanner();
  return true;
}

void Ads::HideCustomBanner() {
  Log::Info("Ads: custom banner hidden");
  if (AdmobScript* m = AdmobScript::instance.Get()) m->HideCustomBanner();
}

void Ads::HideBanner() {
  if (AdmobScript* m = AdmobScript::instance.Get()) m->HideBanner();
}

// The type is ignored: there is one main banner, and it is hidden whatever its size.
void Ads::HideGivenBanner(BannerType) { HideBanner(); }

// Only stores the flag, which the next ShowAds reads. Adverts already loaded or on screen are not
// touched.
void Ads::RemoveAds() { AdsPurchased(true); }

void Ads::Show_Rating() {
  Log::Info("Ads: rating page requested");
  // The two parts are joined with nothing between them, so the configured prefix must end exactly
  // where the identifier begins.
  Device::OpenURL(PathOnStore + Device::identifier());
}

void Ads::More_Games() {
  Log::Info("Ads: more games requested");
  // The Amazon build opens its own store page here and never reads MoreGamesURL.
  if (AmazonBuild) {
    Show_Rating();
    return;
  }
  AdIds::EnsureLoaded();
  Device::OpenURL(AdIds::MoreGamesURL);
}

void Ads::ShowPrivacyDocument() {
  Log::Info("Ads: privacy document requested");
  AdIds::EnsureLoaded();
  Device::OpenURL(AdIds::PrivacyURL);
}

void Ads::OnRatePopUp() {
  ReviewRequest request;
  request.title = "Like this game?";
  request.message = "Please take a moment to rate it. Thanks for your support!";
  request.rateButton = "Rate Now";
  request.laterButton = "Later";
  request.declineButton = "";
  request.link = PathOnStore + Device::identifier();
  ReviewPopup::Show(request);
}

// Only logs the answer. Nothing is stored, so the choice does not affect whether the popup is
// offered at the next start.
void Ads::OnRateUSPopupComplete(ReviewResult state) {
  switch (state) {
    case ReviewResult::Rated: Log::Info("Rate Button pressed"); break;
    case ReviewResult::RemindLater: Log::Info("Remind Button pressed"); break;
    case ReviewResult::Declined: Log::Info("Declined Button pressed"); break;
  }
}

void Ads::AmazonAds() {}
void Ads::LogScreen(std::string) {}

// The cast selects the ShowRewardedAd overload without a handler, so a call by name shows the
// advert but has no reward code to run.
void Ads::Reflect(vesper::ComponentType& t) {
  t.Field("AmazonBuild", &Ads::AmazonBuild)
      .Field("PathOnStore", &Ads::PathOnStore)
      .Field("defaultBannerType", &Ads::defaultBannerType)
      .Field("apkFor", &Ads::apkFor)
      .Op("ShowAds", &Ads::ShowAds)
      .Op("ShowInterstitial", &Ads::ShowInterstitial)
      .Op("ShowRewardedAd", static_cast<bool (Ads::*)()>(&Ads::ShowRewardedAd))
      .Op("ShowInterstitialRewardedAd", &Ads::ShowInterstitialRewardedAd)
      .Op("AdOpenAd", &Ads::AdOpenAd)
      .Op("ShowTopBanner", &Ads::ShowTopBanner)
      .Op("ShowCustomBanner", &Ads::ShowCustomBanner)
      .Op("HideCustomBanner", &Ads::HideCustomBanner)
      .Op("HideBanner", &Ads::HideBanner)
      .Op("HideGivenBanner", &Ads::HideGivenBanner)
      .Op("RemoveAds", &Ads::RemoveAds)
      .Op("Show_Rating", &Ads::Show_Rating)
      .Op("More_Games", &Ads::More_Games)
      .Op("ShowPrivacyDocument", &Ads::ShowPrivacyDocument)
      .Op("OnRatePopUp", &Ads::OnRatePopUp)
      .Op("AmazonAds", &Ads::AmazonAds)
      .Op("LogScreen", &Ads::LogScreen);
}

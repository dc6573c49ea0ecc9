#include "ads/Ads.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

vesper::Ref<Ads> Ads::Calling;

void Ads::OnCreate() {
  // Later facades (a menu scene loaded again) stay unregistered and do nothing of their own.
  if (Calling) return;
  Calling = vesper::Ref<Ads>(this);
  object().SetSurvivesSceneLoad(true);
}

void Ads::ShowAds() { vesper::Log::Info("Ads: interstitial requested"); }
void Ads::ShowRewardedAd() { vesper::Log::Info("Ads: rewarded advert requested"); }
void Ads::ShowCustomBanner() { vesper::Log::Info("Ads: custom banner shown"); }
void Ads::HideCustomBanner() { vesper::Log::Info("Ads: custom banner hidden"); }
void Ads::Show_Rating() { vesper::Log::Info("Ads: rating page requested"); }
void Ads::ShowPrivacyDocument() { vesper::Log::Info("Ads: privacy document requested"); }
void Ads::More_Games() { vesper::Log::Info("Ads: more games requested"); }

void Ads::Reflect(vesper::ComponentType& t) {
  t.Op("ShowAds", &Ads::ShowAds)
      .Op("ShowRewardedAd", &Ads::ShowRewardedAd)
      .Op("ShowCustomBanner", &Ads::ShowCustomBanner)
      .Op("HideCustomBanner", &Ads::HideCustomBanner)
      .Op("Show_Rating", &Ads::Show_Rating)
      .Op("ShowPrivacyDocument", &Ads::ShowPrivacyDocument)
      .Op("More_Games", &Ads::More_Games);
}

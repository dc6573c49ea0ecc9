/*
 * Turns the index picked in a drop-down into a call on the advert facade or on AdmobScript. A
 * handler reads its index through Chosen, then asks Facade for the facade only when that index has
 * an action, so other choices neither act nor log a missing facade. Reflect publishes the lists
 * and handlers by name, which lets a scene bind them.
 */
#include "ads/Demo.h"

#include "ads/AdmobScript.h"
#include "ads/Ads.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

using vesper::Log;

namespace {
Ads* Facade() {
  Ads* ads = Ads::Calling.Get();
  if (!ads) Log::Info("Demo: no advert facade");
  return ads;
}
}  // namespace

// The -1 for an unset list lies outside the ranges the handlers test, so they need no separate
// check for it.
int Demo::Chosen(const vesper::Ref<vesper::Dropdown>& list, const char* field) const {
  if (!Require(list, field)) return -1;
  return list->value();
}

void Demo::OnFirstFrame() {
  if (!Require(BuildName, "BuildName")) return;
  Ads* ads = Ads::Calling.Get();
  // Without a facade the label falls back to "Android".
  BuildName->text = ads && ads->apkFor == Ads::APKFor::Amazon ? "Amazon" : "Android";
}

void Demo::DropDownForIndividualAds() {
  int i = Chosen(IndividualDropDown, "IndividualDropDown");
  // This range has to match the cases below: a new case 5 would never run until the upper bound is
  // raised too.
  Ads* ads = i >= 1 && i <= 4 ? Facade() : nullptr;
  if (!ads) return;
  switch (i) {
    case 1: ads->ShowInterstitial(); break;
    case 2: ads->ShowRewardedAd(); break;
    case 3: ads->AdOpenAd(); break;
    case 4: ads->ShowInterstitialRewardedAd(); break;
  }
}

void Demo::DropDownForInHouseAds() {}

void Demo::DropDownForBanners() {
  int i = Chosen(BannerDropDown, "BannerDropDown");
  // Destroying banners goes straight to AdmobScript, so it works without a facade and does nothing
  // when there is no AdmobScript.
  if (i == 0) {
    if (AdmobScript* m = AdmobScript::instance.Get()) m->DestroyAllBanners();
    return;
  }
  Ads* ads = i >= 1 && i <= 3 ? Facade() : nullptr;
  if (!ads) return;
  switch (i) {
    case 1: ads->ShowTopBanner(); break;
    case 2: ads->ShowBanner(vesper::ads::AdSize::FullWidth(), vesper::ads::AdPosition::Top); break;
    case 3: ads->ShowCustomBanner(); break;
  }
}

void Demo::DropDownForGamingBuddy() {
  int i = Chosen(DevOpsDropDown, "DevOpsDropDown");
  Ads* ads = i >= 1 && i <= 4 ? Facade() : nullptr;
  if (!ads) return;
  switch (i) {
    case 1: ads->ShowAds(); break;
    case 2: ads->Show_Rating(); break;
    case 3: ads->More_Games(); break;
    case 4: ads->OnRatePopUp(); break;
  }
}

void Demo::DropDownForRewardedvideos() {
  int i = Chosen(RewardedvideoDropDown, "RewardedvideoDropDown");
  // Index 2 has no action here, so past this test the else branch can only mean 3.
  Ads* ads = i == 1 || i == 3 ? Facade() : nullptr;
  if (!ads) return;
  if (i == 1)
    ads->AdOpenAd();
  else
    ads->ShowRewardedAd();
}

void Demo::Reflect(vesper::ComponentType& t) {
  // InHouseDropDown alone is not marked Required, as its handler never reads it.
  t.Field("IndividualDropDown", &Demo::IndividualDropDown)
      .Required()
      .Field("InHouseDropDown", &Demo::InHouseDropDown)
      .Field("BannerDropDown", &Demo::BannerDropDown)
      .Required()
      .Field("RewardedvideoDropDown", &Demo::RewardedvideoDropDown)
      .Required()
      .Field("DevOpsDropDown", &Demo::DevOpsDropDown)
      .Required()
      .Field("BuildName", &Demo::BuildName)
      .Required()
      .Op("DropDownForIndividualAds", &Demo::DropDownForIndividualAds)
      .Op("DropDownForInHouseAds", &Demo::DropDownForInHouseAds)
      .Op("DropDownForBanners", &Demo::DropDownForBanners)
      .Op("DropDownForGamingBuddy", &Demo::DropDownForGamingBuddy)
      .Op("DropDownForRewardedvideos", &Demo::DropDownForRewardedvideos);
}

/*
 * Hides one banner before showing the other, in both directions, so the two are not up together.
 * The facade is looked up afresh on each call, and without one nothing is swapped.
 */
#include "ads/NativeAdsController.h"

#include "ads/Ads.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

void NativeAdsController::OnEnable() {
  Ads* ads = Ads::Calling.Get();
  if (!ads) {
    vesper::Log::Info("NativeAdsController: no advert facade; banner skipped");
    return;
  }
  ads->HideBanner();
  ads->ShowCustomBanner();
}

void NativeAdsController::OnDisable() {
  Ads* ads = Ads::Calling.Get();
  if (!ads) return;
  ads->HideCustomBanner();
  ads->ShowTopBanner();
}

void NativeAdsController::Reflect(vesper::ComponentType&) {}

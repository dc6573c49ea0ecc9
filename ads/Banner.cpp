#include "ads/Banner.h"

#include "ads/Ads.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

void Banner::OnEnable() {
  // The facade is created with the first scene; a screen opened on its own has none.
  if (Ads* ads = Ads::Calling.Get())
    ads->ShowTopBanner();
  else
    vesper::Log::Info("Banner: no advert facade; banner skipped");
}

void Banner::OnDisable() {
  if (Ads* ads = Ads::Calling.Get()) ads->HideBanner();
}

void Banner::Reflect(vesper::ComponentType&) {}

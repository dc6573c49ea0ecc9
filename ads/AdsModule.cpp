#include "ads/AdsModule.h"

#include "ads/Ads.h"
#include "platform/core/Registry.h"

void RegisterAdsModule() { vesper::RegisterTypes<Ads>(); }

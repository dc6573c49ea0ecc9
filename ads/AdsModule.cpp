/*
 * Makes the advert components and the two Ads enums known to the shared registry. Boot calls it
 * once, after the engine modules, so that lower-layer types are already registered.
 */
#include "ads/AdsModule.h"

#include "ads/AdIds.h"
#include "ads/AdmobScript.h"
#include "ads/Ads.h"
#include "ads/Adss.h"
#include "ads/Banner.h"
#include "ads/Demo.h"
#include "ads/GDPRScript.h"
#include "ads/NativeAdsController.h"
#include "ads/RewardedOffer.h"
#include "platform/core/Registry.h"

void RegisterAdsModule() {
  vesper::Registry& r = vesper::Registry::Instance();
  // Enums go in before the component types, since a type's fields may name an enum.
  r.RegisterEnum<Ads::BannerType>("BannerType", {{"Banner", 0}, {"SmartBanner", 1}});
  r.RegisterEnum<Ads::APKFor>("APKFor", {{"Android", 0}, {"Amazon", 1}});
  vesper::RegisterTypes<AdIds, AdmobScript, Ads, Adss, Banner, NativeAdsController, GDPRScript, Demo, RewardedOffer>();
}

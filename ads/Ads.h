// The advert facade the screens ask for adverts. For now only the call seam the gameplay
// controller and the menus use: each request is logged and nothing is shown; the ad manager
// comes later.
#pragma once

#include "platform/core/Component.h"

class Ads : public vesper::Component {
  VESPER_COMPONENT(Ads, vesper::Component)

 public:
  /// The first facade created; it survives scene loads.
  static vesper::Ref<Ads> Calling;

  /// Asks for an interstitial advert.
  void ShowAds();
  /// Asks for a rewarded advert; the caller does not wait for its result.
  void ShowRewardedAd();
  void ShowCustomBanner();
  void HideCustomBanner();
  /// Opens the app's store page.
  void Show_Rating();
  void ShowPrivacyDocument();
  void More_Games();

  void OnCreate() override;
};

// The advert test screen: five drop-down lists whose choices drive the facade and the ad
// manager, and a label naming the store the build is for.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"

class Demo : public vesper::Component {
  VESPER_COMPONENT(Demo, vesper::Component)

 public:
  vesper::Ref<vesper::Dropdown> IndividualDropDown;
  /// In-house advert tests: no choice does anything.
  vesper::Ref<vesper::Dropdown> InHouseDropDown;
  vesper::Ref<vesper::Dropdown> BannerDropDown;
  vesper::Ref<vesper::Dropdown> RewardedvideoDropDown;
  vesper::Ref<vesper::Dropdown> DevOpsDropDown;
  vesper::Ref<vesper::Text> BuildName;

  /// 1 interstitial, 2 rewarded, 3 app open, 4 rewarded interstitial.
  void DropDownForIndividualAds();
  void DropDownForInHouseAds();
  /// 0 destroys every banner, 1 top banner, 2 full-width banner at the top, 3 custom banner.
  void DropDownForBanners();
  /// 1 interstitial placement, 2 store page, 3 more games, 4 rate-us popup.
  void DropDownForGamingBuddy();
  /// 1 app open, 3 rewarded.
  void DropDownForRewardedvideos();

  void OnFirstFrame() override;

 private:
  /// The chosen index of `list`, or -1 (logged) when the list is not set.
  int Chosen(const vesper::Ref<vesper::Dropdown>& list, const char* field) const;
};

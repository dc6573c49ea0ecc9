#include "ads/RewardedOffer.h"

#include "ads/Ads.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

void RewardedOffer::Show() {
  vesper::Ref<RewardedOffer> self(this);
  auto grant = [self] {
    if (RewardedOffer* offer = self.Get()) offer->onRewarded.Invoke();
  };
  Ads* ads = Ads::Calling.Get();
  if (!ads) {
    // A scene started on its own (tools, playtests) has no advert layer at all: nothing can be
    // watched, so the offer is simply granted.
    vesper::Log::Info("RewardedOffer: no advert facade; granted without an advert");
    grant();
    return;
  }
  if (!ads->ShowRewardedAd(grant)) {
    vesper::Log::Info("RewardedOffer: no rewarded advert available");
    onUnavailable.Invoke();
  }
}

void RewardedOffer::Reflect(vesper::ComponentType& t) {
  t.Field("onRewarded", &RewardedOffer::onRewarded)
      .Field("onUnavailable", &RewardedOffer::onUnavailable)
      .Op("Show", &RewardedOffer::Show);
}

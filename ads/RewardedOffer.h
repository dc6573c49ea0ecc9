// A rewarded offer a scene binds to a button: Show plays a rewarded advert and runs onRewarded
// only once the viewer has watched it to the end; onUnavailable runs when no advert can be shown.
// The guidance offer of the gameplay scene uses it in front of the guidance request.
#pragma once

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"

class RewardedOffer : public vesper::Component {
  VESPER_COMPONENT(RewardedOffer, vesper::Component)

 public:
  /// Runs on the main loop after the reward is earned (the advert may still be closing).
  vesper::CallbackList onRewarded;
  /// Runs at once when neither a rewarded advert nor a rewarded interstitial is loaded.
  vesper::CallbackList onUnavailable;

  void Show();
};

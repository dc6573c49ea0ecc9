// Asks the consent SDK on start whether advertising consent must be asked for, shows the form
// when it must, and after the form closes loads a fresh one for the next time (shown again only
// while consent is still required). Advert loading does not wait for it.
#pragma once

#include <memory>
#include <optional>

#include "platform/ads/ConsentForm.h"
#include "platform/ads/ConsentInformation.h"
#include "platform/core/Component.h"

class GDPRScript : public vesper::Component {
  VESPER_COMPONENT(GDPRScript, vesper::Component)

 public:
  /// The last form loaded, or none.
  std::shared_ptr<vesper::ads::ConsentForm> _consentForm;

  void OnFirstFrame() override;

  // The steps of the flow, each on the main loop (the SDK's answers are handed over to it).
  void OnConsentInfoUpdated(std::optional<vesper::ads::AdvertError> error);
  void LoadConsentForm();
  void OnLoadConsentForm(std::shared_ptr<vesper::ads::ConsentForm> form, std::optional<vesper::ads::AdvertError> error);
  void OnShowForm(std::optional<vesper::ads::AdvertError> error);

 private:
  // The flow is over (an error, or nothing more to show): the object goes with the next scene load.
  void EndFlow();
};

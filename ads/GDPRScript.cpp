#include "ads/GDPRScript.h"

#include "ads/AdIds.h"
#include "platform/ads/MainLoopExecutor.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

using vesper::Log;
using vesper::Ref;
using namespace vesper::ads;

namespace {
// The consent SDK answers on its own thread; the flow goes on on the main loop, if the component
// is still there.
template <class Fn>
void OnMainLoop(Ref<GDPRScript> self, Fn fn) {
  MainLoopExecutor::Post([self, fn = std::move(fn)]() mutable {
    if (GDPRScript* s = self.Get()) fn(*s);
  });
}
}  // namespace

void GDPRScript::OnFirstFrame() {
  AdIds::EnsureLoaded();
  // The splash leaves for the main menu on its first frames when the network is up, long before
  // the SDK answers; the flow keeps its object until it ends so the form is still shown.
  object().SetSurvivesSceneLoad(true);
  ConsentDebugSettings debug;
  debug.geography = DebugGeography::EEA;
  if (!AdIds::ConsentTestDeviceId.empty()) debug.testDeviceHashedIds = {AdIds::ConsentTestDeviceId};
  ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  request.debugSettings = debug;
  Ref<GDPRScript> self(this);
  ConsentInformation::RequestUpdate(request, [self](std::optional<AdvertError> error) {
    OnMainLoop(self, [error](GDPRScript& s) { s.OnConsentInfoUpdated(error); });
  });
}

void GDPRScript::OnConsentInfoUpdated(std::optional<AdvertError> error) {
  if (error) {
    Log::Error("%s", error->ToString().c_str());
    EndFlow();
    return;
  }
  Log::Info("Consent status is %s", ConsentStatusName(ConsentInformation::status()));
  if (ConsentInformation::IsConsentFormAvailable()) {
    LoadConsentForm();
  } else {
    EndFlow();
  }
}

void GDPRScript::EndFlow() { object().SetSurvivesSceneLoad(false); }

void GDPRScript::LoadConsentForm() {
  Ref<GDPRScript> self(this);
  ConsentForm::Load([self](std::shared_ptr<ConsentForm> form, std::optional<AdvertError> error) {
    OnMainLoop(self, [form, error](GDPRScript& s) { s.OnLoadConsentForm(form, error); });
  });
}

void GDPRScript::OnLoadConsentForm(std::shared_ptr<ConsentForm> form, std::optional<AdvertError> error) {
  if (error || !form) {
    Log::Error("%s", error ? error->ToString().c_str() : "consent form: none returned");
    EndFlow();
    return;
  }
  _consentForm = form;
  Log::Info("Consent form loaded");
  if (ConsentInformation::status() != ConsentStatus::Required) {
    EndFlow();
    return;
  }
  Log::Info("Consent form shown");
  Ref<GDPRScript> self(this);
  form->Show(
      [self](std::optional<AdvertError> error) { OnMainLoop(self, [error](GDPRScript& s) { s.OnShowForm(error); }); });
}

void GDPRScript::OnShowForm(std::optional<AdvertError> error) {
  if (error) {
    Log::Error("%s", error->ToString().c_str());
    EndFlow();
    return;
  }
  Log::Info("Consent form closed; status is %s", ConsentStatusName(ConsentInformation::status()));
  LoadConsentForm();
}

void GDPRScript::Reflect(vesper::ComponentType&) {}

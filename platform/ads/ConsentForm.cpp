/*
 * Runs one consent form at a time through the shared screen state: Load delivers a form after the
 * consent latency, Show parks it and its callback in core.screen, and Answer empties that slot,
 * records the choice and reports the closing. Callbacks are queued on SdkCore, so none runs inside
 * the call that caused it. screenMutex guards the slot, mutex_ the form's own shown_.
 */
#include "platform/ads/ConsentForm.h"

#include "platform/ads/ConsentInformation.h"
#include "platform/ads/SdkCore.h"
#include "platform/core/Log.h"

namespace vesper::ads {

namespace detail {
void RecordConsentAnswer(bool consent);
}

using detail::Fire;
using detail::SdkCore;

void ConsentForm::Load(LoadCallback done) {
  // Readiness is sampled at the call, not at delivery: with a latency of 0.3 s, a Load made 0.1 s
  // into the first update still fails, although that update completes first.
  bool ready = ConsentInformation::IsConsentFormAvailable();
  SdkCore::Get().After(ConsentInformation::latency(), [ready, done = std::move(done)] {
    if (!ready) {
      Fire(done, std::shared_ptr<ConsentForm>(),
           AdvertError{AdErrorCode::InvalidRequest, "Consent information has not been updated.", "vesper.consent"});
      return;
    }
    Fire(done, AdvertFactory::Form(), std::nullopt);
  });
}

void ConsentForm::Show(std::function<void(std::optional<AdvertError>)> closed) {
  SdkCore& core = SdkCore::Get();
  std::optional<AdvertError> refused;
  {
    std::lock_guard lock(mutex_);
    if (shown_) refused = AdvertError{AdErrorCode::AlreadyShown, "The form has already been shown.", "vesper.consent"};
  }
  if (!refused) {
    std::lock_guard lock(core.screenMutex);
    if (core.screen.form) {
      refused = AdvertError{AdErrorCode::AdvertOnScreen, "Another consent form is showing.", "vesper.consent"};
    } else {
      core.screen.form = shared_from_this();
      // Moved only on this branch, so the refusal below still holds the callback.
      core.screen.formClosed = std::move(closed);
      std::lock_guard self(mutex_);
      shown_ = true;
    }
  }
  if (refused) {
    core.After(0, [closed = std::move(closed), error = *refused] { Fire(closed, error); });
    return;
  }
  Log::Info("consent: form shown");
}

bool ConsentForm::formOpen() {
  SdkCore& core = SdkCore::Get();
  std::lock_guard lock(core.screenMutex);
  return core.screen.form != nullptr;
}

bool ConsentForm::Answer(bool consent) {
  SdkCore& core = SdkCore::Get();
  std::function<void(std::optional<AdvertError>)> closed;
  {
    std::lock_guard lock(core.screenMutex);
    if (!core.screen.form) return false;
    core.screen.form.reset();
    closed = std::move(core.screen.formClosed);
  }
  // Recorded before closed is queued, so the callback already sees the Obtained status.
  detail::RecordConsentAnswer(consent);
  Log::Info("consent: form answered (%s)", consent ? "consent" : "declined");
  core.After(0, [closed] { Fire(closed, std::nullopt); });
  return true;
}

}  // namespace vesper::ads

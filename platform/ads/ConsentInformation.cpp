/*
 * Keeps the run's consent state in one mutex-guarded record and simulates the SDK's updates of it.
 * RequestUpdate settles success or failure at the call and applies it on the SDK thread after the
 * latency; the form's answer arrives through RecordConsentAnswer and then outranks the configured
 * status in later updates. The mutex is not recursive, so callbacks fire, and one accessor calls
 * another, only with it released.
 */
#include "platform/ads/ConsentInformation.h"

#include <mutex>

#include "platform/ads/SdkCore.h"

namespace vesper::ads {

namespace {
struct ConsentState {
  std::mutex mutex;
  ConsentStatus configured = ConsentStatus::Required;
  ConsentStatus status = ConsentStatus::Unknown;
  bool updated = false;
  bool answered = false;
  bool consent = false;
  std::optional<AdvertError> failNext;
  double latency = 0.3;
  ConsentRequestParameters parameters;
};
ConsentState& State() {
  static ConsentState s;
  return s;
}
}  // namespace

namespace detail {
/// The user answered the form (ConsentForm.cpp).
void RecordConsentAnswer(bool consent) {
  std::lock_guard lock(State().mutex);
  State().answered = true;
  State().consent = consent;
  // Declining ends in Obtained too, since the question has been answered; only the consent flag
  // tells which way.
  State().status = ConsentStatus::Obtained;
}
}  // namespace detail

const char* ConsentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown: return "unknown";
    case ConsentStatus::NotRequired: return "not_required";
    case ConsentStatus::Required: return "required";
    case ConsentStatus::Obtained: return "obtained";
  }
  return "?";
}

std::optional<ConsentStatus> ParseConsentStatus(std::string_view text) {
  // The bound follows the enum's numbering, so a status added there needs it raised. "required"
  // matches at s = 2.
  for (int s = 0; s <= 3; ++s) {
    if (text == ConsentStatusName(static_cast<ConsentStatus>(s))) return static_cast<ConsentStatus>(s);
  }
  return std::nullopt;
}

void ConsentInformation::RequestUpdate(const ConsentRequestParameters& parameters,
                                       std::function<void(std::optional<AdvertError>)> done) {
  std::optional<AdvertError> error;
  double latency;
  {
    std::lock_guard lock(State().mutex);
    State().parameters = parameters;
    error = std::move(State().failNext);
    // Moving from an optional leaves it engaged, so without the reset every later update would
    // fail too.
    State().failNext.reset();
    latency = State().latency;
  }
  detail::SdkCore::Get().After(latency, [error, done = std::move(done)] {
    // A failed update leaves updated and status as they were, so an earlier success still makes a
    // form available.
    if (!error) {
      std::lock_guard lock(State().mutex);
      State().updated = true;
      // An answer the user already gave is kept by the SDK, as on a device; otherwise the update
      // reports the run's status.
      if (!State().answered) State().status = State().configured;
    }
    detail::Fire(done, error);
  });
}

ConsentStatus ConsentInformation::status() {
  std::lock_guard lock(State().mutex);
  return State().status;
}

bool ConsentInformation::IsConsentFormAvailable() {
  std::lock_guard lock(State().mutex);
  return State().updated;
}

bool ConsentInformation::CanRequestAds() {
  ConsentStatus s = status();
  return s == ConsentStatus::NotRequired || s == ConsentStatus::Obtained;
}

bool ConsentInformation::consentGiven() {
  std::lock_guard lock(State().mutex);
  // SetConfiguredStatus clears answered but leaves consent, so an old yes counts only while
  // answered is set.
  return State().answered && State().consent;
}

ConsentRequestParameters ConsentInformation::lastParameters() {
  std::lock_guard lock(State().mutex);
  return State().parameters;
}

void ConsentInformation::SetConfiguredStatus(ConsentStatus status) {
  std::lock_guard lock(State().mutex);
  State().configured = status;
  // Lets the next successful update report the new status. After an answer, status() stays
  // Obtained until that update and then becomes the configured one.
  State().answered = false;
}

ConsentStatus ConsentInformation::configuredStatus() {
  std::lock_guard lock(State().mutex);
  return State().configured;
}

void ConsentInformation::FailNextUpdate(AdvertError error) {
  error.domain = "vesper.consent";
  std::lock_guard lock(State().mutex);
  State().failNext = std::move(error);
}

void ConsentInformation::SetLatency(double seconds) {
  std::lock_guard lock(State().mutex);
  // A delivery already queued keeps the latency it was started with.
  State().latency = seconds < 0 ? 0 : seconds;
}

double ConsentInformation::latency() {
  std::lock_guard lock(State().mutex);
  return State().latency;
}

void ConsentInformation::Reset() {
  ConsentState& s = State();
  std::lock_guard lock(s.mutex);
  s.configured = ConsentStatus::Required;
  s.status = ConsentStatus::Unknown;
  s.updated = s.answered = s.consent = false;
  s.failNext.reset();
  s.latency = 0.3;
  s.parameters = {};
}

}  // namespace vesper::ads

// The consent SDK's consent information: whether the user must be asked for advertising consent,
// refreshed by RequestUpdate, and whether adverts may be requested.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdvertTypes.h"

namespace vesper::ads {

/// Numbered as the consent SDK reports them.
enum class ConsentStatus : int { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
/// "unknown", "not_required", "required", "obtained".
const char* ConsentStatusName(ConsentStatus status);
std::optional<ConsentStatus> ParseConsentStatus(std::string_view text);

enum class DebugGeography : int { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentDebugSettings {
  DebugGeography geography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugSettings debugSettings;
};

class ConsentInformation {
 public:
  /// Refreshes the status from the run's configured one (`--consent`, the `consent` verb) after
  /// the consent latency. `done` runs on the SDK thread: nullopt, or the error. Any thread.
  static void RequestUpdate(const ConsentRequestParameters& parameters,
                            std::function<void(std::optional<AdvertError>)> done);
  /// Unknown until the first update has answered; then the configured status, and Obtained once
  /// the user has answered the form.
  static ConsentStatus status();
  /// True after a successful update (the offline SDK always has a form to offer).
  static bool IsConsentFormAvailable();
  /// Not required, or obtained.
  static bool CanRequestAds();
  /// Whether the user's answer was consent (false when declined or not asked).
  static bool consentGiven();
  /// The parameters of the last update.
  static ConsentRequestParameters lastParameters();

  // --- Run configuration ---
  /// The status updates report from now on (default Required). Does not change status() until
  /// the next update.
  static void SetConfiguredStatus(ConsentStatus status);
  static ConsentStatus configuredStatus();
  /// The next update fails with this error (once), for testing error paths.
  static void FailNextUpdate(AdvertError error);
  /// Seconds an update and a form load take (default 0.3).
  static void SetLatency(double seconds);
  static double latency();
  /// Forgets the answer and the status (as a fresh install would).
  static void Reset();
};

}  // namespace vesper::ads

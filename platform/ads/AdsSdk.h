// Vesper's offline advertising SDK: initialisation, request configuration, the SDK clock and
// thread, app foreground/background events, the ad inspector, and what is on screen for the
// window's overlay and the playtest verbs.
//
// Threading: the SDK runs one thread of its own. Load answers, advert events, initialisation,
// consent answers, app-state events and the inspector's close all arrive on that thread, never on
// the main loop; use MainLoopExecutor::Post to reach scene objects. The SDK's clock is the main
// loop's real-time clock (simulated headless), pushed by the main loop once per frame; work due
// at a time of that clock is delivered when the clock reaches it, and the main loop waits until
// everything due has been delivered before draining the executor, so headless runs repeat exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdsConfig.h"
#include "platform/ads/AdvertTypes.h"

namespace vesper::ads {

class BannerAdvert;
class FullScreenAdvert;

struct AdapterStatus {
  std::string name;
  bool ready = false;
  double latency = 0;  ///< seconds it took to start
};
struct InitializationStatus {
  std::vector<AdapterStatus> adapters;
};

struct RequestConfiguration {
  int tagForChildDirectedTreatment = -1;  ///< -1 unspecified, 0 no, 1 yes
  std::vector<std::string> testDeviceIds;
};

enum class AppState : uint8_t { Foreground, Background };
/// "Foreground" or "Background".
const char* AppStateName(AppState state);

/// One ad unit as the ad inspector lists it.
struct AdUnitRecord {
  std::string unitId;
  AdFormat format = AdFormat::Interstitial;
  std::string state;      ///< "loading", "loaded", "failed", "shown", "closed"
  std::string lastError;  ///< empty when the last load worked
  int loads = 0, failures = 0, impressions = 0;
};

/// The full-screen advert on screen, for the window's overlay and the script verbs.
struct OpenAdvert {
  AdFormat format = AdFormat::Interstitial;
  std::string unitId;
  double openedAt = 0;   ///< SDK clock, seconds
  double countdown = 0;  ///< seconds to watch before the close button works
  double remaining = 0;  ///< of the countdown, now
  bool rewarded = false;
};

/// A banner as drawn now.
struct DrawnBanner {
  uint64_t id = 0;
  std::string unitId;
  PixelRect rect;
};

class AdsSdk {
 public:
  /// Starts the SDK (its thread, if not running yet). `done` runs on the SDK thread after a short
  /// start-up; calling it again reports the same status again. Loads before it still work.
  static void Initialize(std::function<void(const InitializationStatus&)> done);
  static bool initialized();
  static void SetRequestConfiguration(RequestConfiguration configuration);
  static RequestConfiguration requestConfiguration();
  /// Whether the app pauses while a full-screen advert is up (a mobile switch; recorded only).
  static void SetPauseAppOnFullScreen(bool pause);
  static bool pauseAppOnFullScreen();

  /// App foreground/background notifications, on the SDK thread. Returns a token for
  /// UnsubscribeAppState.
  static int SubscribeAppState(std::function<void(AppState)> listener);
  static void UnsubscribeAppState(int token);
  /// Reports a change of the app's state (the main loop calls it when the world goes to the
  /// background or comes back; repeated states are not reported twice).
  static void NotifyAppState(AppState state);

  /// Opens the ad inspector (a panel listing the ad units, their last load state and errors).
  /// `closed` runs on the SDK thread when it closes, with an error if it could not open.
  static void OpenAdInspector(std::function<void(std::optional<AdvertError>)> closed);
  static bool inspectorOpen();
  static void CloseAdInspector();
  static std::vector<AdUnitRecord> AdUnits();

  // --- Run configuration and clock ---
  static void Configure(const AdsConfig& config);
  static AdsConfig config();
  /// Seconds on the SDK clock.
  static double Now();
  /// The main loop pushes its clock once per frame, then waits for every delivery due by then.
  static void AdvanceClock(double now);
  /// Headless, full-screen adverts close themselves after `AdsConfig::close` seconds.
  static void SetHeadless(bool headless);
  /// The screen in pixels (the main loop keeps it current; 1280 × 720 until then).
  static void SetScreenSize(int width, int height);
  static int screenWidth();
  static int screenHeight();

  // --- On screen (main loop: the window's overlay and the playtest verbs) ---
  static std::optional<OpenAdvert> openAdvert();
  /// Closes the open full-screen advert: `watched` true as if its countdown had ended (a
  /// rewarded one grants its reward), false closes it early. False when none is open.
  static bool CloseAdvert(bool watched);
  /// The viewer taps the open advert (or a banner by id, nonzero): a click event.
  static bool ClickAdvert(uint64_t bannerId = 0);
  static std::vector<DrawnBanner> DrawnBanners();
  /// True while a full-screen advert, the consent form or the review popup covers the game.
  static bool coversGame();

  /// Back to a fresh process: stops the thread, forgets adverts, listeners, config (tests).
  static void Reset();
};

}  // namespace vesper::ads

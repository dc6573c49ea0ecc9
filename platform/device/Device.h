// Device services: network reachability, opening links, the app's identifier, quitting, the
// screen sleep timeout and asking for unused assets to be released.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vesper {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Device {
 public:
  /// A real check for a usable network interface, refreshed at most once a second of real time,
  /// unless overridden (`--network on|off`, the script verb `network`).
  static NetworkReachability internetReachability();
  /// nullopt: use the real check again.
  static void SetNetworkOverride(std::optional<bool> reachable);
  /// The real-time clock (seconds) the once-a-second refresh is measured on; empty restores the
  /// steady clock. Lets tests step time without sleeping.
  static void SetReachabilityClock(std::function<double()> seconds);
  /// How many times the network interfaces have been scanned in this process.
  static int networkScans();

  /// Opens an http or https link in the user's browser, started without a shell. Headless, the
  /// link is only logged. Other schemes are refused (logged) and false is returned.
  static bool OpenURL(const std::string& url);
  static void SetHeadless(bool headless);

  /// The app's identifier from content/project.json.
  static std::string identifier();

  /// Asks the main loop to end after this frame.
  static void Quit();
  static bool quitRequested();
  static void ResetQuit();

  /// Screen sleep timeout in seconds; -1 never sleeps (the game sets it while playing), -2 (until
  /// the game sets one) follows the system's own setting.
  static int sleepTimeout();
  static void SetSleepTimeout(int seconds);

  /// Drops cached assets that nothing references; returns how many.
  static int UnloadUnusedAssets();
  static void CollectGarbage();
};

}  // namespace vesper

// The ad manager: the one object that talks to the ads SDK. It starts the SDK, holds at most one
// loaded advert of each full-screen format, creates and controls the banner views, reloads a
// format a second after every attempt to show it, and shows an app-open advert when the app comes
// back to the foreground unless another full-screen advert has just been up (the gate).
//
// Screens reach it through the facade `Ads`. The SDK answers on its own thread; every answer is
// handed to the main loop (MainLoopExecutor) before it touches this component, so the fields
// below are only ever read and written on the main loop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdsSdk.h"
#include "platform/ads/AdvertTypes.h"
#include "platform/ads/BannerAdvert.h"
#include "platform/ads/FullScreenAdvert.h"
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

class AdmobScript : public vesper::Component {
  VESPER_COMPONENT(AdmobScript, vesper::Component)

 public:
  using AdSize = vesper::ads::AdSize;
  using AdPosition = vesper::ads::AdPosition;
  /// Runs on the main loop once the viewer has earned a rewarded advert's reward.
  using RewardHandler = std::function<void()>;

  /// The surviving instance: the first one created.
  static vesper::Ref<AdmobScript> instance;

  std::shared_ptr<vesper::ads::AppOpenAdvert> appOpenAd;
  /// False while another full-screen advert is up and for 3 s (real time) after it.
  bool CanShowAppOpen = true;
  /// Not used.
  double expireTime = 0;
  std::shared_ptr<vesper::ads::BannerAdvert> bannerView;
  std::shared_ptr<vesper::ads::BannerAdvert> customBannerView;
  /// Every banner view created here, in order; never cleared (DestroyAllBanners reaches them all).
  std::vector<std::shared_ptr<vesper::ads::BannerAdvert>> banners;
  std::shared_ptr<vesper::ads::InterstitialAdvert> interstitialAd;
  /// One per process, like the SDK's own rewarded slot.
  static std::shared_ptr<vesper::ads::RewardedAdvert> rewardedAd;
  std::shared_ptr<vesper::ads::RewardedInterstitialAdvert> rewardedInterstitialAd;
  /// Not used (SetText does nothing).
  vesper::Ref<vesper::Text> statusText;
  /// The ad unit interstitial loads use.
  std::string _adUnitId;
  /// SDK clock seconds (the real-time clock) until which the held app-open advert may be shown.
  double appOpenExpireTime = 0;
  /// Lifetime of a loaded app-open advert, seconds.
  static constexpr double APPOPEN_TIMEOUT = 4 * 60 * 60;

  AdmobScript();

  // --- Banners ---
  /// Replaces the main banner with a new one of `size` at `position`. Returns true.
  bool RequestBannerAd(AdSize size, AdPosition position);
  /// A further main banner; the previous one stays. Returns true.
  bool CreateNewBanner(AdSize size, AdPosition position);
  /// A new medium rectangle at (5, screen height / 13) pixels; earlier ones stay. Returns true.
  bool RequestCustomBanner();
  void ShowBanner();
  void HideBanner();
  void ShowCustomBanner();
  void HideCustomBanner();
  void DestroyBanner();
  void DestroyCustomBanner();
  void DestroyAllBanners();

  // --- Full-screen adverts ---
  void LoadInterstitialAd();
  bool ShowInterstitialAd();
  void DestroyInterstitialAd();
  void LoadRewardedAd();
  /// Shows the rewarded advert, or else the rewarded interstitial. `earned` runs (main loop) only
  /// if the viewer watches it to the end.
  bool ShowRewardedAd(RewardHandler earned);
  bool ShowRewardedAd() { return ShowRewardedAd(RewardHandler{}); }
  void LoadRewardedInterstitialAd();
  bool ShowRewardedInterstitialAd(RewardHandler earned);
  bool ShowRewardedInterstitialAd() { return ShowRewardedInterstitialAd(RewardHandler{}); }
  bool IsAppOpenAdAvailable() const;
  void LoadAppOpenAd();
  void ShowAppOpenAd();
  void DestroyAppOpenAd();

  // --- Others ---
  /// Main loop: logs the state and, on Foreground, shows an app-open advert.
  void OnAppStateChanged(vesper::ads::AppState state);
  void OpenAdInspector();
  void CleanSpace();
  void SetAppOpenTrue();
  void SetText(std::string text);

  /// Calls the registered operation `operation` after `seconds` of real time. Advert waits run on
  /// the real clock: behind the pause hold or the network freeze no game time passes, and a
  /// reload or the gate's reopening must not wait for the game to resume.
  void InvokeRealtime(std::string operation, float seconds);
  bool IsInvokingRealtime(std::string_view operation) const { return IsRoutineRunning(operation); }

  void OnCreate() override;
  void OnEnable() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  /// Events of a loaded interstitial, rewarded or rewarded interstitial: the gate closes while
  /// it is up and reopens 3 s after it closes or fails to show.
  vesper::ads::AdvertEvents GateEvents();
  vesper::ads::AdvertEvents AppOpenEvents();
  std::shared_ptr<vesper::ads::BannerAdvert> NewBanner(AdSize size, AdPosition position);
  /// The reward callback handed to the SDK: logs (when `log` is set) and runs `earned`, both on
  /// the main loop.
  std::function<void(const vesper::ads::RewardItem&)> RewardCallback(bool log, RewardHandler earned);

  bool duplicate_ = false;  // a second instance, destroyed on creation
  bool subscribed_ = false;
};

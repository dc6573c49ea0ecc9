/*
 * Drives the ads SDK from one surviving component. Each full-screen format follows the same path:
 * a load drops the held advert, the SDK's answer is posted to the main loop, and there the new
 * advert is stored and given its event handlers. A show attempt then schedules the next load by
 * operation name through InvokeRealtime, so those operations must stay registered in Reflect.
 * Interstitial and rewarded adverts share the CanShowAppOpen gate with the app-open advert, which
 * is tried whenever the app returns to the foreground.
 */
#include "ads/AdmobScript.h"

#include <utility>

#include "ads/AdIds.h"
#include "ads/Ads.h"
#include "platform/ads/MainLoopExecutor.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"

using vesper::Log;
using vesper::Ref;
using namespace vesper::ads;

Ref<AdmobScript> AdmobScript::instance;
std::shared_ptr<RewardedAdvert> AdmobScript::rewardedAd;

namespace {

// Runs `fn` on the main loop with the ad manager, if it is still there then. SDK callbacks go
// through here: they arrive on the SDK's thread, where no scene object may be touched.
template <class Fn>
void OnMainLoop(Ref<AdmobScript> self, Fn fn) {
  // Only the reference is carried across threads; it is resolved when the posted call runs. If the
  // manager has gone by then, `fn` is dropped together with whatever it captured, such as a
  // freshly loaded advert.
  MainLoopExecutor::Post([self, fn = std::move(fn)]() mutable {
    if (AdmobScript* s = self.Get()) fn(*s);
  });
}

// The reload a second after every show attempt.
constexpr float kReloadDelay = 1;
// How long the app-open gate stays shut after another full-screen advert.
constexpr float kGateDelay = 3;

}  // namespace

// The interstitial unit is copied here, so the settings must be loaded first. The other formats
// read AdIds at each load instead, and a later AdIds::Load does not reach this copy.
AdmobScript::AdmobScript() {
  AdIds::EnsureLoaded();
  _adUnitId = AdIds::InterstitialId;
}

void AdmobScript::OnCreate() {
  if (instance) {
    // A scene loaded later brings its own copy; the first one already does the work.
    duplicate_ = true;
    // The flag set above makes the enable, first-frame and destroy hooks of this copy do nothing,
    // so it neither subscribes to the SDK nor clears `instance` on its way out.
    SetEnabled(false);
    world().Destroy(object());
    return;
  }
  instance = Ref<AdmobScript>(this);
  object().SetSurvivesSceneLoad(true);
}

// Nothing unsubscribes, so subscribed_ keeps a disable and re-enable from adding a second handler,
// which would make every return to the foreground run twice. After the manager is destroyed the
// handler remains, but OnMainLoop finds no object and drops the call.
void AdmobScript::OnEnable() {
  if (duplicate_ || subscribed_) return;
  // Kept for the life of the process, as the SDK's own notification would be.
  subscribed_ = true;
  Ref<AdmobScript> self(this);
  AdsSdk::SubscribeAppState(
      [self](AppState state) { OnMainLoop(self, [state](AdmobScript& s) { s.OnAppStateChanged(state); }); });
}

// Neither completion starts any work. The first loads are requested by Ads::OnFirstFrame, not from
// here.
void AdmobScript::OnFirstFrame() {
  if (duplicate_) return;
  AdsSdk::Initialize([](const InitializationStatus&) {});
  AdsSdk::SetPauseAppOnFullScreen(true);
  RequestConfiguration config;
  config.tagForChildDirectedTreatment = -1;
  config.testDeviceIds = {"SIMULATOR"};
  AdsSdk::SetRequestConfiguration(config);
  // HandleInitCompleteAction: the completion only hands a no-op to the main loop.
  AdsSdk::Initialize([](const InitializationStatus&) { MainLoopExecutor::Post([] {}); });
}

// Clears the reference only if it still names this object. The static rewardedAd is not released
// here and outlives the manager.
void AdmobScript::OnDestroy() {
  if (!duplicate_ && instance == Ref<AdmobScript>(this)) instance = nullptr;
}

// --- Banners ---------------------------------------------------------------------------------

std::shared_ptr<BannerAdvert> AdmobScript::NewBanner(AdSize size, AdPosition position) {
  auto view = BannerAdvert::Create(AdIds::BannerId, size, position);
  AdvertRequest request;
  request.keywords = {AdIds::BannerKeyword};
  view->Load(request);
  banners.push_back(view);
  return view;
}

bool AdmobScript::RequestBannerAd(AdSize size, AdPosition position) {
  // The old view is destroyed but keeps its place in `banners`; only bannerView moves on to the
  // new one.
  if (bannerView) bannerView->Destroy();
  bannerView = NewBanner(size, position);
  return true;
}

bool AdmobScript::CreateNewBanner(AdSize size, AdPosition position) {
  bannerView = NewBanner(size, position);
  return true;
}

// Does not go through NewBanner because this view is placed by coordinates: on a screen 1300 high,
// y is 1300 / 13 = 100. Only the newest view is held in customBannerView, so the show, hide and
// destroy calls for the custom banner do not reach earlier ones.
bool AdmobScript::RequestCustomBanner() {
  auto view = BannerAdvert::Create(AdIds::BannerId, AdSize::MediumRectangle(), 5, AdsSdk::screenHeight() / 13);
  customBannerView = view;
  banners.push_back(view);
  AdvertRequest request;
  request.keywords = {AdIds::BannerKeyword};
  view->Load(request);
  return true;
}

void AdmobScript::ShowBanner() {
  if (bannerView) bannerView->Show();
}
void AdmobScript::HideBanner() {
  if (bannerView) bannerView->Hide();
}
void AdmobScript::ShowCustomBanner() {
  if (customBannerView) customBannerView->Show();
}
void AdmobScript::HideCustomBanner() {
  if (customBannerView) customBannerView->Hide();
}
void AdmobScript::DestroyBanner() {
  if (bannerView) bannerView->Destroy();
}
void AdmobScript::DestroyCustomBanner() {
  if (customBannerView) customBannerView->Destroy();
}
void AdmobScript::DestroyAllBanners() {
  for (auto& view : banners) view->Destroy();
}

// --- Full-screen adverts ---------------------------------------------------------------------

AdvertEvents AdmobScript::GateEvents() {
  Ref<AdmobScript> self(this);
  AdvertEvents events;
  events.opened = [self] { OnMainLoop(self, [](AdmobScript& s) { s.CanShowAppOpen = false; }); };
  events.closed = [self] { OnMainLoop(self, [](AdmobScript& s) { s.InvokeRealtime("SetAppOpenTrue", kGateDelay); }); };
  events.failedToShow = [self](const AdvertError&) {
    OnMainLoop(self, [](AdmobScript& s) { s.InvokeRealtime("SetAppOpenTrue", kGateDelay); });
  };
  return events;
}

std::function<void(const RewardItem&)> AdmobScript::RewardCallback(bool log, RewardHandler earned) {
  Ref<AdmobScript> self(this);
  return [self, log, earned = std::move(earned)](const RewardItem& reward) {
    // The handler is copied into the posted call, not moved, because the enclosing lambda is const
    // when it runs. An empty handler, as passed by the overloads without arguments, is skipped.
    MainLoopExecutor::Post([self, log, earned, reward] {
      if (log) Log::Info("Rewarded ad rewarded the user. Type: %s, amount: %g.", reward.type.c_str(), reward.amount);
      // The reward belongs to the viewer even if the ad manager went meanwhile.
      (void)self;
      if (earned) earned();
    });
  };
}

// Drops the held advert before asking for another, so nothing can be shown until the answer
// arrives. A failed load is logged and not retried by itself; the next attempt to show schedules a
// new one.
void AdmobScript::LoadInterstitialAd() {
  DestroyInterstitialAd();
  Log::Info("Loading the interstitial ad.");
  InterstitialAdvert::Load(
      _adUnitId, AdvertRequest{},
      [self = Ref<AdmobScript>(this)](std::shared_ptr<InterstitialAdvert> ad, std::optional<AdvertError> error) {
        OnMainLoop(self, [ad, error](AdmobScript& s) {
          if (!ad || error) {
            // The temporary string from ToString lives until the whole call ends, so its c_str()
            // stays valid while the message is formatted.
            Log::Error("interstitial failed : %s", error ? error->ToString().c_str() : "no advert returned");
            return;
          }
          Log::Info("Interstitial ad loaded with response : %s", ad->responseInfo().ToString().c_str());
          // Two loads in flight (a scene loaded twice): keep one advert.
          if (s.interstitialAd && s.interstitialAd != ad) s.interstitialAd->Destroy();
          s.interstitialAd = ad;
          // The handlers are attached in the same main-loop step that stores the advert, so
          // ShowInterstitialAd cannot show it without the gate events.
          ad->SetEvents(s.GateEvents());
        });
      });
}

// Schedules a reload whether or not an advert was shown. That is what recovers from a failed load:
// the attempt returns false, and a new load starts a second later.
bool AdmobScript::ShowInterstitialAd() {
  if (!interstitialAd || !interstitialAd->CanShow()) {
    Log::Error("Interstitial ad is not ready yet.");
    InvokeRealtime("LoadInterstitialAd", kReloadDelay);
    return false;
  }
  Log::Info("Showing interstitial ad.");
  interstitialAd->Show();
  InvokeRealtime("LoadInterstitialAd", kReloadDelay);
  return true;
}

void AdmobScript::DestroyInterstitialAd() {
  if (interstitialAd) interstitialAd->Destroy();
  interstitialAd = nullptr;
}

// The advert slot is static, so the callback names rewardedAd directly, yet it still needs a
// living manager for GateEvents. If the manager has gone, the new advert is not stored.
void AdmobScript::LoadRewardedAd() {
  if (rewardedAd) rewardedAd->Destroy();
  rewardedAd = nullptr;
  RewardedAdvert::Load(
      AdIds::RewardedId, AdvertRequest{},
      [self = Ref<AdmobScript>(this)](std::shared_ptr<RewardedAdvert> ad, std::optional<AdvertError> error) {
        // A failed load is left for the next show attempt, and not logged.
        if (!ad || error) return;
        OnMainLoop(self, [ad](AdmobScript& s) {
          if (rewardedAd && rewardedAd != ad) rewardedAd->Destroy();
          rewardedAd = ad;
          ad->SetEvents(s.GateEvents());
        });
      });
}

// Falls back to the rewarded interstitial when no rewarded advert can be shown. `earned` is moved
// in exactly one branch, so it goes to one advert only. On the fallback path two reloads are
// scheduled: the rewarded interstitial's by the inner call and the rewarded one's here.
bool AdmobScript::ShowRewardedAd(RewardHandler earned) {
  bool shown;
  if (rewardedAd && rewardedAd->CanShow()) {
    rewardedAd->Show(RewardCallback(true, std::move(earned)));
    shown = true;
  } else {
    shown = ShowRewardedInterstitialAd(std::move(earned));
  }
  InvokeRealtime("LoadRewardedAd", kReloadDelay);
  return shown;
}

void AdmobScript::LoadRewardedInterstitialAd() {
  if (rewardedInterstitialAd) rewardedInterstitialAd->Destroy();
  rewardedInterstitialAd = nullptr;
  Log::Info("Loading the rewarded interstitial ad.");
  RewardedInterstitialAdvert::Load(AdIds::InterstitialRewardedId, AdvertRequest{},
                                   [self = Ref<AdmobScript>(this)](std::shared_ptr<RewardedInterstitialAdvert> ad,
                                                                   std::optional<AdvertError> error) {
                                     OnMainLoop(self, [ad, error](AdmobScript& s) {
                                       if (!ad || error) {
                                         Log::Error("rewarded interstitial ad failed to load an ad with error : %s",
                                                    error ? error->ToString().c_str() : "no advert returned");
                                         return;
                                       }
                                       if (s.rewardedInterstitialAd && s.rewardedInterstitialAd != ad)
                                         s.rewardedInterstitialAd->Destroy();
                                       s.rewardedInterstitialAd = ad;
                                       ad->SetEvents(s.GateEvents());
                                     });
                                   });
}

// Also called directly through the facade, so it schedules its own reload instead of relying on
// ShowRewardedAd. When nothing is shown, `earned` is discarded without running.
bool AdmobScript::ShowRewardedInterstitialAd(RewardHandler earned) {
  bool shown = false;
  if (rewardedInterstitialAd && rewardedInterstitialAd->CanShow()) {
    rewardedInterstitialAd->Show(RewardCallback(false, std::move(earned)));
    shown = true;
  }
  InvokeRealtime("LoadRewardedInterstitialAd", kReloadDelay);
  return shown;
}

// The expiry test is strict: an advert loaded at clock 100 expires at 100 + 14400 = 14500, and at
// exactly 14500 it no longer counts as available.
bool AdmobScript::IsAppOpenAdAvailable() const {
  return appOpenAd && appOpenAd->CanShow() && AdsSdk::Now() < appOpenExpireTime;
}

// Opened and closed change the component, so they go through OnMainLoop. The other handlers only
// log, touch no member and run on whichever thread the SDK calls them from.
AdvertEvents AdmobScript::AppOpenEvents() {
  Ref<AdmobScript> self(this);
  AdvertEvents events;
  events.opened = [self] {
    OnMainLoop(self, [](AdmobScript& s) {
      Log::Info("App open ad opened.");
      s.CanShowAppOpen = false;
    });
  };
  events.closed = [self] {
    OnMainLoop(self, [](AdmobScript& s) {
      Log::Info("App open ad closed.");
      s.LoadAppOpenAd();
    });
  };
  events.impression = [] { Log::Info("App open ad recorded an impression."); };
  events.clicked = [] { Log::Info("App open ad recorded a click."); };
  events.failedToShow = [](const AdvertError& error) {
    Log::Info("App open ad failed to show with error: %s", error.message.c_str());
  };
  events.paid = [](const PaidValue& value) {
    Log::Info("%s (currency: %s, value: %lld", "App open ad received a paid event.", value.currencyCode.c_str(),
              static_cast<long long>(value.valueMicros));
  };
  return events;
}

// Unlike the other loads, this keeps an advert that can still be shown, so repeated calls cost
// nothing. An expired or used one is destroyed before the new request.
void AdmobScript::LoadAppOpenAd() {
  if (IsAppOpenAdAvailable()) return;
  DestroyAppOpenAd();
  AppOpenAdvert::Load(
      AdIds::AppOpenId, ScreenOrientation::LandscapeLeft, AdvertRequest{},
      [self = Ref<AdmobScript>(this)](std::shared_ptr<AppOpenAdvert> ad, std::optional<AdvertError> error) {
        OnMainLoop(self, [ad, error](AdmobScript& s) {
          if (error) {
            Log::Info("App open ad failed to load with error: %s", error->message.c_str());
            return;
          }
          if (!ad) {
            Log::Info("App open ad failed to load.");
            return;
          }
          Log::Info("App Open ad loaded. Please background the app and return.");
          if (s.appOpenAd && s.appOpenAd != ad) s.appOpenAd->Destroy();
          s.appOpenAd = ad;
          // The lifetime counts from the moment the answer is handled on the main loop, not from
          // the request.
          s.appOpenExpireTime = AdsSdk::Now() + APPOPEN_TIMEOUT;
          ad->SetEvents(s.AppOpenEvents());
        });
      });
}

void AdmobScript::ShowAppOpenAd() {
  // While the gate is shut this call only makes sure an advert is held or requested; the check
  // below then fails, so nothing appears on top of the other advert.
  if (!CanShowAppOpen) LoadAppOpenAd();
  if (IsAppOpenAdAvailable() && CanShowAppOpen) appOpenAd->Show();
  // Goes through the facade, whose HideBanner comes back to this manager's main banner. Custom
  // banners are left as they are.
  if (Ads* ads = Ads::Calling.Get()) ads->HideBanner();
}

void AdmobScript::DestroyAppOpenAd() {
  if (appOpenAd) appOpenAd->Destroy();
  appOpenAd = nullptr;
}

// --- Others ----------------------------------------------------------------------------------

void AdmobScript::OnAppStateChanged(AppState state) {
  Log::Info("App State is %s", AppStateName(state));
  if (state == AppState::Foreground) ShowAppOpenAd();
}

void AdmobScript::OpenAdInspector() {
  // Closing the inspector changes nothing on screen, error or not; its answer still comes back
  // through the main loop like every other.
  AdsSdk::OpenAdInspector([](std::optional<AdvertError>) { MainLoopExecutor::Post([] {}); });
}

void AdmobScript::CleanSpace() {
  vesper::Device::CollectGarbage();
  vesper::Device::UnloadUnusedAssets();
}

void AdmobScript::SetAppOpenTrue() { CanShowAppOpen = true; }

void AdmobScript::SetText(std::string) {}

namespace {
// `operation` is taken by value so that the coroutine owns the text; a reference could dangle once
// InvokeRealtime returns, before the wait is over.
vesper::Routine CallAfter(AdmobScript& self, std::string operation, float seconds) {
  co_await vesper::WaitRealSeconds{seconds};
  std::string error;
  // The operation is looked up only after the wait, so a misspelt or unregistered name shows up as
  // this log line rather than at the call to InvokeRealtime.
  if (vesper::Registry::Call(self, operation, vesper::Value(), &error) != vesper::Registry::CallResult::Ok)
    Log::Error("AdmobScript: delayed call \"%s\" failed: %s", operation.c_str(), error.c_str());
}
}  // namespace

void AdmobScript::InvokeRealtime(std::string operation, float seconds) {
  // The text is needed twice, as the routine's name and as the operation to call. A separate copy
  // lets both be moved in one call, whatever order the arguments are evaluated in. The name is
  // what IsInvokingRealtime asks about.
  std::string name = operation;
  StartRoutine(std::move(name), CallAfter(*this, std::move(operation), seconds));
}

// LoadInterstitialAd, LoadRewardedAd, LoadRewardedInterstitialAd and SetAppOpenTrue are also
// called from this file by these strings, so renaming one here means changing its InvokeRealtime
// calls. The casts pick the overloads without arguments.
void AdmobScript::Reflect(vesper::ComponentType& t) {
  t.Field("statusText", &AdmobScript::statusText)
      .Field("CanShowAppOpen", &AdmobScript::CanShowAppOpen)
      .Field("_adUnitId", &AdmobScript::_adUnitId)
      .Op("ShowBanner", &AdmobScript::ShowBanner)
      .Op("HideBanner", &AdmobScript::HideBanner)
      .Op("RequestCustomBanner", &AdmobScript::RequestCustomBanner)
      .Op("ShowCustomBanner", &AdmobScript::ShowCustomBanner)
      .Op("HideCustomBanner", &AdmobScript::HideCustomBanner)
      .Op("DestroyBanner", &AdmobScript::DestroyBanner)
      .Op("DestroyCustomBanner", &AdmobScript::DestroyCustomBanner)
      .Op("DestroyAllBanners", &AdmobScript::DestroyAllBanners)
      .Op("LoadInterstitialAd", &AdmobScript::LoadInterstitialAd)
      .Op("ShowInterstitialAd", &AdmobScript::ShowInterstitialAd)
      .Op("DestroyInterstitialAd", &AdmobScript::DestroyInterstitialAd)
      .Op("LoadRewardedAd", &AdmobScript::LoadRewardedAd)
      .Op("ShowRewardedAd", static_cast<bool (AdmobScript::*)()>(&AdmobScript::ShowRewardedAd))
      .Op("LoadRewardedInterstitialAd", &AdmobScript::LoadRewardedInterstitialAd)
      .Op("ShowRewardedInterstitialAd", static_cast<bool (AdmobScript::*)()>(&AdmobScript::ShowRewardedInterstitialAd))
      .Op("LoadAppOpenAd", &AdmobScript::LoadAppOpenAd)
      .Op("ShowAppOpenAd", &AdmobScript::ShowAppOpenAd)
      .Op("DestroyAppOpenAd", &AdmobScript::DestroyAppOpenAd)
      .Op("OpenAdInspector", &AdmobScript::OpenAdInspector)
      .Op("CleanSpace", &AdmobScript::CleanSpace)
      .Op("SetAppOpenTrue", &AdmobScript::SetAppOpenTrue)
      .Op("SetText", &AdmobScript::SetText);
}

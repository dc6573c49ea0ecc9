/*
 * Keeps the SDK-wide settings and app-state listeners, and opens, closes and describes what is on
 * screen; the clock, unit records and timed delivery are left to SdkCore. Two locks split the
 * data: SdkState's mutex guards settings, listeners and screen size, while core.screenMutex guards
 * the open advert, the inspector and the banner list. App callbacks are queued with After instead
 * of being called in place, so a callback may call back into these functions without meeting a
 * lock its caller still holds.
 */
#include "platform/ads/AdsSdk.h"

#include <algorithm>
#include <atomic>

#include "platform/ads/BannerAdvert.h"
#include "platform/ads/ConsentForm.h"
#include "platform/ads/ConsentInformation.h"
#include "platform/ads/MainLoopExecutor.h"
#include "platform/ads/ReviewPopup.h"
#include "platform/ads/SdkCore.h"
#include "platform/core/Log.h"

namespace vesper::ads {

using detail::Fire;
using detail::SdkCore;

namespace {

struct SdkState {
  std::mutex mutex;
  bool initialized = false;
  RequestConfiguration requestConfiguration;
  bool pauseOnFullScreen = false;
  // Reset leaves this counter alone, so a token kept from before a reset cannot remove a listener
  // subscribed after it.
  int nextToken = 1;
  std::vector<std::pair<int, std::function<void(AppState)>>> appStateListeners;
  // Empty until the first report, so that one is passed on whichever state it names.
  std::optional<AppState> lastAppState;
  int screenWidth = 1280, screenHeight = 720;
};
SdkState& State() {
  static SdkState s;
  return s;
}

// Start-up time of the offline adapter, seconds of the SDK clock.
constexpr double kInitLatency = 0.1;

}  // namespace

namespace detail {

// Presentation 0 means whatever is open now. Another number closes the advert only while that
// showing is still up: a close meant for presentation 3 returns false once 4 is on screen.
bool CloseOpenAdvert(uint64_t presentation, bool watched) {
  SdkCore& core = SdkCore::Get();
  std::shared_ptr<FullScreenAdvert> ad;
  std::function<void(const RewardItem&)> onReward;
  {
    std::lock_guard lock(core.screenMutex);
    if (!core.screen.advert) return false;
    if (presentation != 0 && presentation != core.screen.presentation) return false;
    // Advert and reward callback leave the slot under one lock, so of two competing closes the
    // second finds it empty and the reward cannot be granted twice.
    ad = std::move(core.screen.advert);
    onReward = std::move(core.screen.onReward);
    core.screen.advert.reset();
    // A moved-from std::function has an unspecified value; openAdvert() reads this one as the
    // rewarded flag, so it is cleared explicitly.
    core.screen.onReward = nullptr;
  }
  core.NoteState(ad->unitId(), "closed");
  RewardItem reward;
  if (onReward) {
    // The reward is read at closing time, so a Configure call made while the advert is open
    // changes what it grants.
    AdsConfig cfg = core.config();
    reward = {cfg.rewardType, cfg.reward};
  }
  // The captured pointer keeps the advert alive until its closed handler has run. The reward is
  // granted first, so that handler can rely on it.
  core.After(0, [ad, watched, onReward, reward] {
    if (watched && onReward) onReward(reward);
    Fire(ad->events().closed);
  });
  return true;
}

// Codes other than the four load errors keep their number but get the general text "Request
// failed."
AdvertError LoadError(AdErrorCode code) {
  const char* message = "Internal error.";
  switch (code) {
    case AdErrorCode::InternalError: message = "Internal error."; break;
    case AdErrorCode::InvalidRequest: message = "Invalid request."; break;
    case AdErrorCode::NetworkError: message = "Network error."; break;
    case AdErrorCode::NoFill: message = "No fill."; break;
    default: message = "Request failed."; break;
  }
  return AdvertError{code, message, "vesper.ads"};
}

}  // namespace detail

const char* AppStateName(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

void AdsSdk::Initialize(std::function<void(const InitializationStatus&)> done) {
  {
    std::lock_guard lock(State().mutex);
    // Set at once, not when done runs: called at clock 5.0, initialized() is already true while
    // the callback is due at 5.1.
    State().initialized = true;
  }
  SdkCore::Get().After(kInitLatency, [done = std::move(done)] {
    InitializationStatus status{{AdapterStatus{"vesper-offline", true, kInitLatency}}};
    Fire(done, status);
  });
}

bool AdsSdk::initialized() {
  std::lock_guard lock(State().mutex);
  return State().initialized;
}

void AdsSdk::SetRequestConfiguration(RequestConfiguration configuration) {
  std::lock_guard lock(State().mutex);
  State().requestConfiguration = std::move(configuration);
}

RequestConfiguration AdsSdk::requestConfiguration() {
  std::lock_guard lock(State().mutex);
  return State().requestConfiguration;
}

void AdsSdk::SetPauseAppOnFullScreen(bool pause) {
  std::lock_guard lock(State().mutex);
  State().pauseOnFullScreen = pause;
}

bool AdsSdk::pauseAppOnFullScreen() {
  std::lock_guard lock(State().mutex);
  return State().pauseOnFullScreen;
}

int AdsSdk::SubscribeAppState(std::function<void(AppState)> listener) {
  std::lock_guard lock(State().mutex);
  int token = State().nextToken++;
  State().appStateListeners.emplace_back(token, std::move(listener));
  return token;
}

// An unknown token is ignored. A delivery that has already copied the list can still call the
// removed listener once.
void AdsSdk::UnsubscribeAppState(int token) {
  std::lock_guard lock(State().mutex);
  std::erase_if(State().appStateListeners, [&](const auto& l) { return l.first == token; });
}

void AdsSdk::NotifyAppState(AppState state) {
  {
    std::lock_guard lock(State().mutex);
    // Foreground, Foreground, Background queues two notifications. The state is stored before
    // delivery, so a repeat is dropped even while the first is still waiting.
    if (State().lastAppState == state) return;
    State().lastAppState = state;
  }
  SdkCore::Get().After(0, [state] {
    // Copied at delivery, so a listener added after the report but before this point still hears
    // it. Calling from the copy lets a listener subscribe or unsubscribe, which would deadlock if
    // the mutex were held here.
    std::vector<std::function<void(AppState)>> listeners;
    {
      std::lock_guard lock(State().mutex);
      for (const auto& l : State().appStateListeners) listeners.push_back(l.second);
    }
    for (const auto& l : listeners) Fire(l, state);
  });
}

void AdsSdk::OpenAdInspector(std::function<void(std::optional<AdvertError>)> closed) {
  SdkCore& core = SdkCore::Get();
  std::lock_guard lock(core.screenMutex);
  // The second caller gets the error, while the callback of the first stays stored for the real
  // close.
  if (core.screen.inspector) {
    core.After(0, [closed = std::move(closed)] {
      Fire(closed, AdvertError{AdErrorCode::AdvertOnScreen, "The ad inspector is already open.", "vesper.ads"});
    });
    return;
  }
  core.screen.inspector = true;
  core.screen.inspectorClosed = std::move(closed);
  Log::Info("ads: ad inspector opened");
}

bool AdsSdk::inspectorOpen() {
  SdkCore& core = SdkCore::Get();
  std::lock_guard lock(core.screenMutex);
  return core.screen.inspector;
}

void AdsSdk::CloseAdInspector() {
  SdkCore& core = SdkCore::Get();
  std::function<void(std::optional<AdvertError>)> closed;
  {
    std::lock_guard lock(core.screenMutex);
    if (!core.screen.inspector) return;
    core.screen.inspector = false;
    closed = std::move(core.screen.inspectorClosed);
  }
  Log::Info("ads: ad inspector closed");
  core.After(0, [closed] { Fire(closed, std::nullopt); });
}

std::vector<AdUnitRecord> AdsSdk::AdUnits() { return SdkCore::Get().Units(); }

void AdsSdk::Configure(const AdsConfig& config) { SdkCore::Get().Configure(config); }
AdsConfig AdsSdk::config() { return SdkCore::Get().config(); }
double AdsSdk::Now() { return SdkCore::Get().Now(); }
void AdsSdk::AdvanceClock(double now) { SdkCore::Get().Advance(now); }

void AdsSdk::SetScreenSize(int width, int height) {
  // Clamped to 1, so a window of 0 × 0 is kept as 1 × 1 and banner placement never sees an empty
  // or negative screen.
  std::lock_guard lock(State().mutex);
  State().screenWidth = std::max(1, width);
  State().screenHeight = std::max(1, height);
}
int AdsSdk::screenWidth() {
  std::lock_guard lock(State().mutex);
  return State().screenWidth;
}
int AdsSdk::screenHeight() {
  std::lock_guard lock(State().mutex);
  return State().screenHeight;
}

void AdsSdk::SetHeadless(bool headless) {
  SdkCore& core = SdkCore::Get();
  std::lock_guard lock(core.screenMutex);
  core.screen.headless = headless;
}

std::optional<OpenAdvert> AdsSdk::openAdvert() {
  SdkCore& core = SdkCore::Get();
  std::lock_guard lock(core.screenMutex);
  if (!core.screen.advert) return std::nullopt;
  OpenAdvert o;
  o.format = core.screen.advert->format();
  o.unitId = core.screen.advert->unitId();
  o.openedAt = core.screen.openedAt;
  o.countdown = core.screen.countdown;
  // Opened at 12 with a countdown of 5, the advert has 2.5 left at 14.5; at 20 the sum gives -3,
  // which is raised to 0.
  o.remaining = std::max(0.0, core.screen.openedAt + core.screen.countdown - core.Now());
  o.rewarded = static_cast<bool>(core.screen.onReward);
  return o;
}

bool AdsSdk::CloseAdvert(bool watched) { return detail::CloseOpenAdvert(0, watched); }

bool AdsSdk::ClickAdvert(uint64_t bannerId) {
  SdkCore& core = SdkCore::Get();
  if (bannerId == 0) {
    std::shared_ptr<FullScreenAdvert> ad;
    {
      std::lock_guard lock(core.screenMutex);
      // The copied pointer keeps the advert valid for the queued event even if it is closed in
      // between. A click leaves the advert open.
      ad = core.screen.advert;
    }
    if (!ad) return false;
    core.After(0, [ad] { Fire(ad->events().clicked); });
    return true;
  }
  // Searches drawn banners only, so the id of a hidden, unloaded or destroyed one returns false.
  for (const auto& b : detail::DrawnBannerObjects()) {
    if (b->id() != bannerId) continue;
    core.After(0, [b] { Fire(b->events().clicked); });
    return true;
  }
  return false;
}

// Drops dead and destroyed entries from the screen's list, then returns the loaded, visible rest
// as owning pointers. Each banner's own mutex is taken while screenMutex is held, so banner code
// must not lock screenMutex while holding its own.
std::vector<std::shared_ptr<BannerAdvert>> detail::DrawnBannerObjects() {
  SdkCore& core = SdkCore::Get();
  std::vector<std::shared_ptr<BannerAdvert>> out;
  std::lock_guard lock(core.screenMutex);
  std::erase_if(core.screen.banners, [](const std::weak_ptr<BannerAdvert>& w) {
    auto b = w.lock();
    return !b || b->destroyed();
  });
  for (const auto& w : core.screen.banners) {
    auto b = w.lock();
    // Locked and tested again because the owner may drop the banner on another thread after the
    // pass above.
    if (b && b->loaded() && b->visible()) out.push_back(b);
  }
  return out;
}

std::vector<DrawnBanner> AdsSdk::DrawnBanners() {
  int w = screenWidth(), h = screenHeight();
  std::vector<DrawnBanner> out;
  for (const auto& b : detail::DrawnBannerObjects()) out.push_back({b->id(), b->unitId(), b->RectOn(w, h)});
  return out;
}

// The inspector counts as well, but banners do not, so input still reaches the game beside them.
bool AdsSdk::coversGame() {
  SdkCore& core = SdkCore::Get();
  {
    std::lock_guard lock(core.screenMutex);
    if (core.screen.advert || core.screen.form || core.screen.inspector) return true;
  }
  return ReviewPopup::open().has_value();
}

void AdsSdk::Reset() {
  SdkCore::Get().Reset();
  {
    SdkState& s = State();
    std::lock_guard lock(s.mutex);
    s.initialized = false;
    s.requestConfiguration = {};
    s.pauseOnFullScreen = false;
    s.appStateListeners.clear();
    s.lastAppState.reset();
    s.screenWidth = 1280;
    s.screenHeight = 720;
  }
  // Cleared after the core's reset: in the other order, an SDK callback still running could post
  // work into the emptied executor.
  MainLoopExecutor::Clear();
  ReviewPopup::Reset();
  ConsentInformation::Reset();
}

}  // namespace vesper::ads

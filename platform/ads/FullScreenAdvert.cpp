/*
 * Simulates loading and showing full-screen adverts. Each format's Load goes through StartLoad,
 * which settles the outcome at once and delivers it later on the SDK thread; each Show goes
 * through Present, which claims the single core.screen slot and queues the events. An advert's
 * mutex_ guards its flags and callbacks, core.screenMutex guards the slot, and the two are never
 * held together here. Callbacks run with neither held, so a handler may call back into the advert.
 */
#include "platform/ads/FullScreenAdvert.h"

#include "platform/ads/SdkCore.h"
#include "platform/core/Log.h"

namespace vesper::ads {

using detail::Fire;
using detail::SdkCore;

namespace {

// What one impression of each format earns, in micros of USD: the paid event's value.
int64_t ImpressionValue(AdFormat format) {
  // A million micros make one dollar, so an interstitial's 4000 is 0.004 USD.
  switch (format) {
    case AdFormat::Banner: return 200;
    case AdFormat::Interstitial: return 4000;
    case AdFormat::Rewarded: return 9000;
    case AdFormat::RewardedInterstitial: return 7000;
    case AdFormat::AppOpen: return 3000;
  }
  return 0;
}

/// The load all four formats share: note it, draw its fill now (in call order, so a seed decides
/// which loads fill), answer after the latency on the SDK thread.
template <class T, class Done, class Setup>
void StartLoad(AdFormat format, const std::string& unitId, Done done, Setup setup) {
  SdkCore& core = SdkCore::Get();
  AdsConfig cfg = core.config();
  core.NoteLoad(unitId, format);
  std::optional<AdvertError> error;
  // An empty id fails before Draw and so uses up no number of the seed's sequence. Otherwise Draw
  // gives a value from 0 up to but not including 1: with a fill of 0.8, a draw of 0.79 fills and
  // 0.8 fails; a fill of 1 always fills and 0 never does.
  if (unitId.empty()) {
    error = AdvertError{AdErrorCode::InvalidRequest, "Ad unit id is empty.", "vesper.ads"};
  } else if (core.Draw() >= cfg.fill) {
    error = detail::LoadError(cfg.fail);
  }
  // Present takes numbers from the same counter, so response ids can skip: load, show, load takes
  // 1, 2, 3, and the second response ends in -3.
  uint64_t serial = core.NextSerial();
  core.After(cfg.latency, [format, unitId, error, serial, done = std::move(done), setup = std::move(setup)] {
    SdkCore::Get().NoteAnswer(unitId, error);
    if (error) {
      Fire(done, std::shared_ptr<T>(), error);
      return;
    }
    ResponseInfo info{"vesper-" + std::string(FormatName(format)) + "-" + std::to_string(serial)};
    auto ad = AdvertFactory::Make<T>(format, unitId, info);
    // Runs before done, so the callback receives a finished advert, with its orientation set for
    // app open.
    setup(*ad);
    Fire(done, ad, std::nullopt);
  });
}

}  // namespace

FullScreenAdvert::FullScreenAdvert(AdFormat format, std::string unitId, ResponseInfo response)
    : format_(format), unitId_(std::move(unitId)), response_(std::move(response)) {}

bool FullScreenAdvert::CanShow() const {
  std::lock_guard lock(mutex_);
  return !shown_ && !destroyed_;
}

void FullScreenAdvert::SetEvents(AdvertEvents events) {
  std::lock_guard lock(mutex_);
  events_ = std::move(events);
}

AdvertEvents FullScreenAdvert::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

void FullScreenAdvert::Destroy() {
  std::lock_guard lock(mutex_);
  destroyed_ = true;
}

bool FullScreenAdvert::destroyed() const {
  std::lock_guard lock(mutex_);
  return destroyed_;
}

void FullScreenAdvert::Present(std::function<void(const RewardItem&)> onReward) {
  SdkCore& core = SdkCore::Get();
  std::optional<AdvertError> refused;
  {
    std::lock_guard lock(mutex_);
    // Tested before destroyed_, so an advert that was shown and then destroyed reports
    // AlreadyShown.
    if (shown_) {
      refused = AdvertError{AdErrorCode::AlreadyShown, "The advert has already been shown.", "vesper.ads"};
    } else if (destroyed_) {
      refused = AdvertError{AdErrorCode::NotReady, "The advert was destroyed.", "vesper.ads"};
    }
  }
  std::shared_ptr<FullScreenAdvert> self = shared_from_this();
  uint64_t presentation = 0;
  double countdown = core.config().close;
  bool headless = false;
  if (!refused) {
    std::lock_guard lock(core.screenMutex);
    if (core.screen.advert) {
      refused = AdvertError{AdErrorCode::AdvertOnScreen, "Another full-screen advert is showing.", "vesper.ads"};
    } else {
      // The slot shares ownership, so the advert outlives its owner's pointer while on screen.
      core.screen.advert = self;
      core.screen.onReward = std::move(onReward);
      // Now and NextSerial take SdkCore's own mutex inside screenMutex; code that nests the two
      // the other way round could deadlock.
      core.screen.openedAt = core.Now();
      core.screen.countdown = countdown;
      presentation = core.screen.presentation = core.NextSerial();
      headless = core.screen.headless;
    }
  }
  if (refused) {
    core.After(0, [self, error = *refused] { Fire(self->events().failedToShow, error); });
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // Set only once the slot is claimed, so an advert refused because another was showing can
    // still be shown later.
    shown_ = true;
  }
  core.NoteState(unitId_, "shown");
  AdFormat format = format_;
  std::string unitId = unitId_;
  core.After(0, [self, format, unitId] {
    // Read at delivery, so callbacks set just after Show still count; this one copy then serves
    // opened, impression and paid.
    AdvertEvents ev = self->events();
    Fire(ev.opened);
    // The null state keeps "shown" and only adds to the impression count.
    SdkCore::Get().NoteState(unitId, nullptr, true);
    Fire(ev.impression);
    Fire(ev.paid, PaidValue{ImpressionValue(format), "USD", PaidValue::Precision::Estimated});
  });
  // Headless nobody presses the close button: the advert closes itself once watched.
  if (headless && countdown > 0) {
    core.After(countdown, [presentation] { detail::CloseOpenAdvert(presentation, true); });
  }
}

void InterstitialAdvert::Load(const std::string& unitId, const AdvertRequest&, LoadCallback done) {
  StartLoad<InterstitialAdvert>(AdFormat::Interstitial, unitId, std::move(done), [](InterstitialAdvert&) {});
}
void InterstitialAdvert::Show() { Present(nullptr); }

void RewardedAdvert::Load(const std::string& unitId, const AdvertRequest&, LoadCallback done) {
  StartLoad<RewardedAdvert>(AdFormat::Rewarded, unitId, std::move(done), [](RewardedAdvert&) {});
}
void RewardedAdvert::Show(std::function<void(const RewardItem&)> onReward) {
  // A rewarded advert without a reward callback still counts as rewarded for the overlay.
  Present(onReward ? std::move(onReward) : [](const RewardItem&) {});
}
RewardItem RewardedAdvert::reward() const {
  // Read at the call rather than at load, so a Configure in between changes the answer.
  AdsConfig cfg = SdkCore::Get().config();
  return {cfg.rewardType, cfg.reward};
}

void RewardedInterstitialAdvert::Load(const std::string& unitId, const AdvertRequest&, LoadCallback done) {
  StartLoad<RewardedInterstitialAdvert>(AdFormat::RewardedInterstitial, unitId, std::move(done),
                                        [](RewardedInterstitialAdvert&) {});
}
void RewardedInterstitialAdvert::Show(std::function<void(const RewardItem&)> onReward) {
  // The no-op replaces a null callback for the same reason as in RewardedAdvert::Show.
  Present(onReward ? std::move(onReward) : [](const RewardItem&) {});
}
RewardItem RewardedInterstitialAdvert::reward() const {
  AdsConfig cfg = SdkCore::Get().config();
  return {cfg.rewardType, cfg.reward};
}

void AppOpenAdvert::Load(const std::string& unitId, ScreenOrientation orientation, const AdvertRequest&,
                         LoadCallback done) {
  StartLoad<AppOpenAdvert>(AdFormat::AppOpen, unitId, std::move(done),
                           [orientation](AppOpenAdvert& ad) { AdvertFactory::SetOrientation(ad, orientation); });
}
void AppOpenAdvert::Show() { Present(nullptr); }

}  // namespace vesper::ads

/*
 * Runs a banner from creation through loading, showing and hiding to its placement in pixels. Load
 * decides the outcome at once but delivers it after the configured latency, when the banner may
 * have been dropped, destroyed or loaded again. The flags are guarded by the banner's mutex, which
 * is released before events fire, so handlers may call the banner's methods.
 */
#include "platform/ads/BannerAdvert.h"

#include "platform/ads/SdkCore.h"

namespace vesper::ads {

using detail::Fire;
using detail::SdkCore;

namespace {
// The caller must keep the returned pointer: once the last owner lets go, the banner vanishes from
// the screen.
std::shared_ptr<BannerAdvert> Register(std::shared_ptr<BannerAdvert> banner) {
  SdkCore& core = SdkCore::Get();
  std::lock_guard lock(core.screenMutex);
  core.screen.banners.push_back(banner);
  return banner;
}
}  // namespace

BannerAdvert::BannerAdvert(std::string unitId, AdSize size, AdPosition position, int x, int y)
    : unitId_(std::move(unitId)), size_(size), position_(position), x_(x), y_(y), id_(SdkCore::Get().NextSerial()) {}

std::shared_ptr<BannerAdvert> BannerAdvert::Create(const std::string& unitId, AdSize size, AdPosition position) {
  return Register(AdvertFactory::Banner(unitId, size, position, 0, 0));
}

std::shared_ptr<BannerAdvert> BannerAdvert::Create(const std::string& unitId, AdSize size, int x, int y) {
  return Register(AdvertFactory::Banner(unitId, size, AdPosition::Custom, x, y));
}

void BannerAdvert::Load(const AdvertRequest&) {
  SdkCore& core = SdkCore::Get();
  AdsConfig cfg = core.config();
  core.NoteLoad(unitId_, AdFormat::Banner);
  std::optional<AdvertError> error;
  // An empty id fails without calling Draw(). Otherwise, with fill at 0.8, a draw of 0.79 loads
  // and one of 0.8 fails with cfg.fail.
  if (unitId_.empty()) {
    error = AdvertError{AdErrorCode::InvalidRequest, "Ad unit id is empty.", "vesper.ads"};
  } else if (core.Draw() >= cfg.fill) {
    error = detail::LoadError(cfg.fail);
  }
  uint64_t serial;
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    serial = ++loadSerial_;
  }
  // The view may be dropped before its answer: hold it weakly, as the screen does.
  std::weak_ptr<BannerAdvert> weak = weak_from_this();
  core.After(cfg.latency, [weak, error, serial, unitId = unitId_] {
    auto self = weak.lock();
    if (!self) return;
    bool impression = false;
    {
      std::lock_guard lock(self->mutex_);
      // After two quick loads with serials 1 and 2, the first answer finds loadSerial_ at 2 and
      // ends silently, so only the newest load reports.
      if (self->destroyed_ || serial != self->loadSerial_) return;
      if (!error) {
        // A failed reload leaves this flag as it was, so a banner that loaded earlier stays drawn.
        self->loaded_ = true;
        // impressed_ is never cleared, so one banner object counts a single impression however
        // often it reloads. If it is hidden now, Show() counts it later.
        if (!self->hidden_ && !self->impressed_) impression = self->impressed_ = true;
      }
    }
    SdkCore::Get().NoteAnswer(unitId, error);
    // Read at delivery, so handlers set after Load() are still used; events() takes mutex_ itself,
    // hence the block above has to end first.
    BannerEvents ev = self->events();
    if (error) {
      Fire(ev.failedToLoad, *error);
      return;
    }
    Fire(ev.loaded);
    if (impression) {
      SdkCore::Get().NoteState(unitId, nullptr, true);
      Fire(ev.impression);
      Fire(ev.paid, PaidValue{200, "USD", PaidValue::Precision::Estimated});
    }
  });
}

void BannerAdvert::Show() {
  bool impression = false;
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    hidden_ = false;
    if (loaded_ && !impressed_) impression = impressed_ = true;
  }
  if (!impression) return;
  SdkCore& core = SdkCore::Get();
  core.NoteState(unitId_, nullptr, true);
  // Copied here, so the queued events need no living banner, but handlers set after this call miss
  // them.
  BannerEvents ev = events();
  core.After(0, [ev] {
    Fire(ev.impression);
    Fire(ev.paid, PaidValue{200, "USD", PaidValue::Precision::Estimated});
  });
}

void BannerAdvert::Hide() {
  std::lock_guard lock(mutex_);
  hidden_ = true;
}

void BannerAdvert::Destroy() {
  std::lock_guard lock(mutex_);
  // Only marks the banner: a pending load answer sees the flag and stops, and the next
  // DrawnBannerObjects call removes the list entry.
  destroyed_ = true;
}

void BannerAdvert::SetEvents(BannerEvents events) {
  std::lock_guard lock(mutex_);
  events_ = std::move(events);
}

BannerEvents BannerAdvert::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

bool BannerAdvert::loaded() const {
  std::lock_guard lock(mutex_);
  return loaded_;
}

bool BannerAdvert::visible() const {
  std::lock_guard lock(mutex_);
  return !hidden_ && !destroyed_;
}

bool BannerAdvert::destroyed() const {
  std::lock_guard lock(mutex_);
  return destroyed_;
}

// On a 1280 × 720 screen, a 320 × 50 banner at Bottom lands at x 480, y 670; a full-width one
// there becomes 1280 × 90 at x 0, y 630.
PixelRect BannerAdvert::RectOn(int screenWidth, int screenHeight) const {
  int w = size_.fullWidth ? screenWidth : size_.width;
  int h = size_.fullWidth && screenHeight >= 720 ? 90 : size_.height;
  int centreX = (screenWidth - w) / 2;
  switch (position_) {
    case AdPosition::Top: return {centreX, 0, w, h};
    case AdPosition::Bottom: return {centreX, screenHeight - h, w, h};
    case AdPosition::TopLeft: return {0, 0, w, h};
    case AdPosition::TopRight: return {screenWidth - w, 0, w, h};
    case AdPosition::BottomLeft: return {0, screenHeight - h, w, h};
    case AdPosition::BottomRight: return {screenWidth - w, screenHeight - h, w, h};
    case AdPosition::Center: return {centreX, (screenHeight - h) / 2, w, h};
    case AdPosition::Custom: return {x_, y_, w, h};
  }
  return {x_, y_, w, h};
}

}  // namespace vesper::ads

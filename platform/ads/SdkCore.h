// Inside the offline SDK: its thread, its clock and the queue of deliveries due at times of that
// clock, the run's configuration and random draws, and the record of ad units. Not for callers
// outside platform/ads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdsSdk.h"
#include "platform/ads/BannerAdvert.h"
#include "platform/ads/ConsentForm.h"
#include "platform/ads/FullScreenAdvert.h"

namespace vesper::ads::detail {

class SdkCore {
 public:
  static SdkCore& Get();
  ~SdkCore();

  /// Runs `work` on the SDK thread once the clock has reached `due` (seconds). Equal due times
  /// run in scheduling order. Any thread, any lock but the core's own.
  void At(double due, std::function<void()> work);
  void After(double delay, std::function<void()> work);
  /// Sets the clock (it never goes back), then delivers everything due, on the SDK thread, and
  /// returns once nothing due is left.
  void Advance(double now);
  double Now();
  bool OnSdkThread() const;

  AdsConfig config();
  void Configure(const AdsConfig& config);
  /// A uniform draw in [0, 1) from the run's seeded sequence.
  double Draw();
  uint64_t NextSerial();

  /// The ad inspector's list.
  void NoteLoad(const std::string& unitId, AdFormat format);
  void NoteAnswer(const std::string& unitId, const std::optional<AdvertError>& error);
  void NoteState(const std::string& unitId, const char* state, bool impression = false);
  std::vector<AdUnitRecord> Units();

  void Reset();

  /// What is on screen, guarded by `screenMutex` (never held while calling a handler).
  struct Screen {
    std::shared_ptr<FullScreenAdvert> advert;  // the open full-screen advert
    std::function<void(const RewardItem&)> onReward;
    double openedAt = 0, countdown = 0;
    uint64_t presentation = 0;  // tells a scheduled auto-close whether its advert is still up
    std::vector<std::weak_ptr<BannerAdvert>> banners;
    std::shared_ptr<ConsentForm> form;
    std::function<void(std::optional<AdvertError>)> formClosed;
    bool inspector = false;
    std::function<void(std::optional<AdvertError>)> inspectorClosed;
    bool headless = false;
  };
  Screen screen;
  std::recursive_mutex screenMutex;

 private:
  SdkCore() = default;
  void Run();
  void EnsureThread();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::multimap<std::pair<double, uint64_t>, std::function<void()>> queue_;
  uint64_t seq_ = 0;
  double clock_ = 0;
  double deliverUpTo_ = -1;  // the thread delivers only what is due by this (set by Advance)
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
  std::thread::id threadId_;

  AdsConfig config_;
  uint64_t rng_ = 1;
  uint64_t serial_ = 0;
  std::map<std::string, AdUnitRecord> units_;
  std::vector<std::string> unitOrder_;
};

/// Calls a handler copied out of its advert (it may be unset).
template <class Fn, class... Args>
void Fire(const Fn& fn, Args&&... args) {
  if (fn) fn(std::forward<Args>(args)...);
}

/// Takes the open full-screen advert off the screen (when `presentation` is 0 or still the one
/// up) and delivers its reward (when watched and rewarded) and `closed` on the SDK thread.
bool CloseOpenAdvert(uint64_t presentation, bool watched);

/// The loaded, shown banners in creation order (forgets destroyed ones).
std::vector<std::shared_ptr<BannerAdvert>> DrawnBannerObjects();

/// The error a load reports for `code`, with its usual message.
AdvertError LoadError(AdErrorCode code);

}  // namespace vesper::ads::detail

namespace vesper::ads {
/// Builds the SDK's objects, whose constructors are private.
struct AdvertFactory {
  template <class T>
  static std::shared_ptr<T> Make(AdFormat format, std::string unitId, ResponseInfo response) {
    return std::shared_ptr<T>(new T(format, std::move(unitId), std::move(response)));
  }
  static std::shared_ptr<BannerAdvert> Banner(std::string unitId, AdSize size, AdPosition position, int x, int y) {
    return std::shared_ptr<BannerAdvert>(new BannerAdvert(std::move(unitId), size, position, x, y));
  }
  static std::shared_ptr<ConsentForm> Form() { return std::shared_ptr<ConsentForm>(new ConsentForm()); }
  static void SetOrientation(AppOpenAdvert& ad, ScreenOrientation o) { ad.orientation_ = o; }
};
}  // namespace vesper::ads

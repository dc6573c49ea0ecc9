// Full-screen adverts: interstitial, rewarded, rewarded interstitial and app open. Each is loaded
// with a static Load, shown once, and destroyed by its owner.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ads/AdvertTypes.h"

namespace vesper::ads {

/// The common part of the four full-screen formats. Objects are shared_ptr-owned and thread-safe:
/// any thread may call any member. Show once; a second Show reports `AlreadyShown` through
/// `failedToShow`.
class FullScreenAdvert : public std::enable_shared_from_this<FullScreenAdvert> {
 public:
  virtual ~FullScreenAdvert() = default;
  FullScreenAdvert(const FullScreenAdvert&) = delete;
  FullScreenAdvert& operator=(const FullScreenAdvert&) = delete;

  AdFormat format() const { return format_; }
  const std::string& unitId() const { return unitId_; }
  ResponseInfo responseInfo() const { return response_; }
  /// Loaded, not shown yet and not destroyed.
  bool CanShow() const;
  /// Replaces the event callbacks (they run on the SDK thread, see AdvertEvents).
  void SetEvents(AdvertEvents events);
  /// Releases the advert: it can no longer be shown. An advert already on screen stays there
  /// until the viewer closes it and still reports its events (impression, paid, closed).
  void Destroy();
  bool destroyed() const;

  /// For the SDK: the callbacks as they stand now.
  AdvertEvents events() const;

 protected:
  FullScreenAdvert(AdFormat format, std::string unitId, ResponseInfo response);
  /// Puts the advert on screen (shared by the formats' Show).
  void Present(std::function<void(const RewardItem&)> onReward);

 private:
  const AdFormat format_;
  const std::string unitId_;
  const ResponseInfo response_;
  mutable std::mutex mutex_;
  AdvertEvents events_;
  bool shown_ = false;
  bool destroyed_ = false;
  friend struct AdvertFactory;
};

class InterstitialAdvert : public FullScreenAdvert {
 public:
  /// Runs on the SDK thread when the load ends: the advert, or null and the error.
  using LoadCallback = std::function<void(std::shared_ptr<InterstitialAdvert>, std::optional<AdvertError>)>;
  /// Starts a load; `done` runs on the SDK thread after the configured latency (seconds of the
  /// SDK clock). Any thread may call it.
  static void Load(const std::string& unitId, const AdvertRequest& request, LoadCallback done);
  void Show();

 private:
  using FullScreenAdvert::FullScreenAdvert;
  friend struct AdvertFactory;
};

class RewardedAdvert : public FullScreenAdvert {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedAdvert>, std::optional<AdvertError>)>;
  static void Load(const std::string& unitId, const AdvertRequest& request, LoadCallback done);
  /// `onReward` runs on the SDK thread once the advert has been watched to the end, just before
  /// `closed`; closing it early grants nothing.
  void Show(std::function<void(const RewardItem&)> onReward);
  /// What watching grants (type and amount, from the run's configuration).
  RewardItem reward() const;

 private:
  using FullScreenAdvert::FullScreenAdvert;
  friend struct AdvertFactory;
};

class RewardedInterstitialAdvert : public FullScreenAdvert {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAdvert>, std::optional<AdvertError>)>;
  static void Load(const std::string& unitId, const AdvertRequest& request, LoadCallback done);
  /// As RewardedAdvert::Show.
  void Show(std::function<void(const RewardItem&)> onReward);
  RewardItem reward() const;

 private:
  using FullScreenAdvert::FullScreenAdvert;
  friend struct AdvertFactory;
};

class AppOpenAdvert : public FullScreenAdvert {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAdvert>, std::optional<AdvertError>)>;
  static void Load(const std::string& unitId, ScreenOrientation orientation, const AdvertRequest& request,
                   LoadCallback done);
  void Show();
  ScreenOrientation orientation() const { return orientation_; }

 private:
  using FullScreenAdvert::FullScreenAdvert;
  ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
  friend struct AdvertFactory;
};

}  // namespace vesper::ads

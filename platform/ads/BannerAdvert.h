// Banner adverts: a rectangle of advert drawn over the game at a position, loaded, shown, hidden
// and destroyed by its owner.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ads/AdvertTypes.h"

namespace vesper::ads {

/// Banner events (SDK thread, like AdvertEvents).
struct BannerEvents {
  std::function<void()> loaded;
  std::function<void(const AdvertError&)> failedToLoad;
  std::function<void()> impression;  ///< the first time a loaded banner is on screen
  std::function<void()> clicked;
  std::function<void(const PaidValue&)> paid;
};

/// One banner view. Created visible: it appears once loaded, unless hidden meanwhile. Any thread
/// may call any member; drawing reads AdsSdk::Screen(). A destroyed banner stays an inert object.
class BannerAdvert : public std::enable_shared_from_this<BannerAdvert> {
 public:
  /// A banner at one of the fixed positions.
  static std::shared_ptr<BannerAdvert> Create(const std::string& unitId, AdSize size, AdPosition position);
  /// A banner whose top-left corner is (x, y) screen pixels from the screen's top left.
  static std::shared_ptr<BannerAdvert> Create(const std::string& unitId, AdSize size, int x, int y);
  BannerAdvert(const BannerAdvert&) = delete;
  BannerAdvert& operator=(const BannerAdvert&) = delete;

  /// Loads (or reloads) its creative; the outcome arrives after the configured latency.
  void Load(const AdvertRequest& request);
  void Show();
  void Hide();
  /// Removes it from the screen for good; later calls do nothing.
  void Destroy();
  void SetEvents(BannerEvents events);

  const std::string& unitId() const { return unitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool loaded() const;
  bool visible() const;  ///< shown (not hidden, not destroyed); drawn only once loaded too
  bool destroyed() const;
  /// Where it is drawn on a screen of `screenWidth` × `screenHeight` pixels.
  PixelRect RectOn(int screenWidth, int screenHeight) const;
  uint64_t id() const { return id_; }  ///< unique in the run, for the ad inspector and logs

  BannerEvents events() const;

 private:
  BannerAdvert(std::string unitId, AdSize size, AdPosition position, int x, int y);
  const std::string unitId_;
  const AdSize size_;
  const AdPosition position_;
  const int x_, y_;
  const uint64_t id_;
  mutable std::mutex mutex_;
  BannerEvents events_;
  bool loaded_ = false, hidden_ = false, destroyed_ = false, impressed_ = false;
  uint64_t loadSerial_ = 0;  // a reload supersedes the answer of an earlier one
  friend struct AdvertFactory;
};

}  // namespace vesper::ads

// The plain types of Vesper's offline advertising SDK: formats, requests, errors, rewards, paid
// values, banner sizes and positions, and the event callbacks of an advert.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vesper::ads {

enum class AdFormat : uint8_t { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
/// "banner", "interstitial", "rewarded", "rewarded_interstitial", "app_open".
const char* FormatName(AdFormat format);

/// Error codes. Loads report the first four; the rest come from showing a full-screen advert.
enum class AdErrorCode : int {
  InternalError = 0,   ///< the SDK failed on its own
  InvalidRequest = 1,  ///< e.g. an empty ad unit id, or a load before Initialize
  NetworkError = 2,
  NoFill = 3,          ///< the request was fine but no advert was available
  AlreadyShown = 4,    ///< a full-screen advert object shows once
  NotReady = 5,        ///< shown before it loaded, or after Destroy
  AdvertOnScreen = 6,  ///< another full-screen advert is open
  AppInBackground = 7,
};
/// "internal", "invalid_request", "network", "no_fill", "already_shown", "not_ready",
/// "advert_on_screen", "app_in_background".
const char* ErrorCodeName(AdErrorCode code);

/// An error of the ads or the consent SDK.
struct AdvertError {
  AdErrorCode code = AdErrorCode::InternalError;
  std::string message;
  std::string domain = "vesper.ads";
  int Code() const { return static_cast<int>(code); }
  /// "Code: 3, Message: No fill., Domain: vesper.ads": what a log line shows.
  std::string ToString() const;
};

/// What a load asks for. Keywords are targeting hints; the offline SDK records them only.
struct AdvertRequest {
  std::vector<std::string> keywords;
};

/// Who answered a load.
struct ResponseInfo {
  std::string responseId;  ///< unique per successful load in a run
  std::string adapter = "vesper-offline";
  std::string ToString() const;
};

/// What a rewarded advert grants when watched to the end.
struct RewardItem {
  std::string type;
  double amount = 0;
};

/// Revenue of one impression.
struct PaidValue {
  enum class Precision : uint8_t { Unknown, Estimated, PublisherProvided, Precise };
  int64_t valueMicros = 0;  ///< value in millionths of the currency unit
  std::string currencyCode = "USD";
  Precision precision = Precision::Estimated;
};

/// The events of one advert. Every callback runs on the SDK's own thread (never the main loop):
/// touch no scene object from it; hand work to the main loop with MainLoopExecutor::Post.
/// Unset callbacks are skipped.
struct AdvertEvents {
  std::function<void()> opened;  ///< the full-screen advert is on screen (banners: a click opened it)
  std::function<void()> closed;  ///< it left the screen (banners: back from the click)
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void(const AdvertError&)> failedToShow;  ///< full-screen only
  std::function<void(const PaidValue&)> paid;
};

enum class ScreenOrientation : uint8_t { Portrait, LandscapeLeft, LandscapeRight, PortraitUpsideDown };

/// A banner's size in screen pixels. `fullWidth` banners take the screen's width when placed.
struct AdSize {
  int width = 320;
  int height = 50;
  bool fullWidth = false;

  static AdSize Banner() { return {320, 50, false}; }  ///< the standard banner
  static AdSize LargeBanner() { return {320, 100, false}; }
  static AdSize MediumRectangle() { return {300, 250, false}; }
  static AdSize Leaderboard() { return {728, 90, false}; }
  /// Full screen width; height 50, or 90 on screens at least 720 pixels high.
  static AdSize FullWidth() { return {0, 50, true}; }
  /// Adaptive banner for `width` pixels: the height follows the width (15 %, 50 to 90 pixels).
  static AdSize Adaptive(int width);
  bool operator==(const AdSize&) const = default;
};

/// Where a banner sits. Custom: at the pixel offset given when it was created.
enum class AdPosition : uint8_t { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center, Custom };

/// A rectangle in screen pixels, origin top left.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

}  // namespace vesper::ads

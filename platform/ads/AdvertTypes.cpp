/*
 * Turns formats, error codes, errors and responses into text for logs and scripts, and works out
 * the height of adaptive banners.
 */
#include "platform/ads/AdvertTypes.h"

#include <algorithm>

namespace vesper::ads {

const char* FormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewarded_interstitial";
    case AdFormat::AppOpen: return "app_open";
  }
  // Reached only by a value outside the enum. With no default case above, compilers that check
  // enum switches can point out a format added without a name.
  return "?";
}

const char* ErrorCodeName(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::InternalError: return "internal";
    case AdErrorCode::InvalidRequest: return "invalid_request";
    case AdErrorCode::NetworkError: return "network";
    case AdErrorCode::NoFill: return "no_fill";
    case AdErrorCode::AlreadyShown: return "already_shown";
    case AdErrorCode::NotReady: return "not_ready";
    case AdErrorCode::AdvertOnScreen: return "advert_on_screen";
    case AdErrorCode::AppInBackground: return "app_in_background";
  }
  return "?";
}

std::string AdvertError::ToString() const {
  return "Code: " + std::to_string(Code()) + ", Message: " + message + ", Domain: " + domain;
}

std::string ResponseInfo::ToString() const {
  return "{ \"ResponseId\": \"" + responseId + "\", \"Adapter\": \"" + adapter + "\" }";
}

// Integer arithmetic rounds down before the clamp: 411 wide gives 61, 200 gives 30 and is raised
// to 50, 1000 gives 150 and is cut to 90.
AdSize AdSize::Adaptive(int width) {
  width = std::max(1, width);
  return {width, std::clamp(width * 15 / 100, 50, 90), false};
}

}  // namespace vesper::ads

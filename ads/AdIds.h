// The advert configuration: the ad unit of each format, the more-games and privacy links, the
// banner keyword, the store page prefixes and the consent test device. The values come from
// content/adverts.json the first time anything asks for them; nothing in code carries them.
#pragma once

#include <string>

#include "platform/core/Component.h"

class AdIds : public vesper::Component {
  VESPER_COMPONENT(AdIds, vesper::Component)

 public:
  static std::string BannerId;
  /// Configured for completeness; the game shows no native banner.
  static std::string NativeBannerId;
  static std::string InterstitialId;
  static std::string RewardedId;
  static std::string InterstitialRewardedId;
  static std::string AppOpenId;
  static std::string MoreGamesURL;
  static std::string PrivacyURL;
  /// Always empty; kept for scenes that name it.
  static std::string propertyID;

  /// The one targeting keyword every banner request carries.
  static std::string BannerKeyword;
  /// Store page prefixes: the app's identifier is appended to them.
  static std::string AndroidStorePrefix;
  static std::string AmazonStorePrefix;
  /// The hashed device identifier the consent request lists as a test device.
  static std::string ConsentTestDeviceId;

  /// Reads content/adverts.json under the content root once; later calls do nothing. A missing
  /// or damaged file is logged as an error naming the place and leaves every value empty, so
  /// loads fail and links are refused, and the game goes on without adverts.
  static void EnsureLoaded();
  /// Replaces every value from `path` (tests and tools). On error the values are all empty and
  /// `error` (if given) says where the file is wrong.
  static bool Load(const std::string& path, std::string* error = nullptr);
};

// How the offline SDK behaves in a run: fill rate, latency, failure code, reward, seed and how
// long a full-screen advert stays up. Set by `--ads` and the playtest verb `ads`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads/AdvertTypes.h"

namespace vesper::ads {

struct AdsConfig {
  double fill = 1;                         ///< chance in [0, 1] that a load fills
  double latency = 0.5;                    ///< seconds from a load to its answer (SDK clock)
  AdErrorCode fail = AdErrorCode::NoFill;  ///< what an unfilled load reports
  double reward = 10;                      ///< amount of the rewarded formats' reward
  std::string rewardType = "coins";
  uint64_t seed = 1;  ///< decides which loads fill; equal seeds give equal runs
  /// Seconds a full-screen advert runs: its countdown in the window (the close button works
  /// after it), and headless the time after which it closes itself, watched to the end. 0:
  /// headless it stays until a script closes it.
  double close = 5;
};

/// Applies "key=value" items, separated by commas or spaces, to `config`: fill, latency, fail
/// (a code name such as no_fill or a number 0..3), reward, seed, close. Returns an error naming
/// the key (and leaves `config` unchanged) or nullopt.
std::optional<std::string> ParseAdsConfig(std::string_view text, AdsConfig& config);

}  // namespace vesper::ads

/*
 * Turns a line of key=value items into settings for the offline adverts. The text is first cut
 * into items, then each item is checked and written to a working copy, which replaces the caller's
 * settings only after the last item passes. Fields that no item names keep the caller's values,
 * and a repeated key takes its last value.
 */
#include "platform/ads/AdsConfig.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace vesper::ads {

namespace {

// Accepts text that is a finite number from its first character to its last. "5s" fails because
// parsing stops before the end, and "inf" and "nan" parse but fail the finite test. The output may
// already be overwritten when this returns false.
bool ParseNumber(std::string_view text, double& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

std::optional<AdErrorCode> ParseCode(std::string_view text) {
  for (int c = 0; c <= 3; ++c) {
    auto code = static_cast<AdErrorCode>(c);
    if (text == ErrorCodeName(code) || text == std::to_string(c)) return code;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ParseAdsConfig(std::string_view text, AdsConfig& config) {
  AdsConfig next = config;
  std::vector<std::string_view> items;
  size_t start = 0;
  // Runs one position past the text so the end closes the last item; the size test comes first to
  // avoid reading there. In "fill=1, seed=2" the comma at 6 ends "fill=1", and the space at 7 adds
  // nothing because start is also 7.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ',' || text[i] == ' ' || text[i] == '\t') {
      if (i > start) items.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (items.empty()) return "expected key=value items (fill, latency, fail, reward, seed, close)";
  for (std::string_view item : items) {
    size_t eq = item.find('=');
    if (eq == std::string_view::npos) return "\"" + std::string(item) + "\": expected key=value";
    std::string key(item.substr(0, eq));
    std::string_view value = item.substr(eq + 1);
    double number = 0;
    if (key == "fill") {
      if (!ParseNumber(value, number) || number < 0 || number > 1) return "fill: expected a number from 0 to 1";
      next.fill = number;
    } else if (key == "latency") {
      if (!ParseNumber(value, number) || number < 0 || number > 3600) return "latency: expected seconds from 0 to 3600";
      next.latency = number;
    } else if (key == "close") {
      if (!ParseNumber(value, number) || number < 0 || number > 3600) return "close: expected seconds from 0 to 3600";
      next.close = number;
    } else if (key == "reward") {
      if (!ParseNumber(value, number) || number < 0 || number > 1e9) return "reward: expected a number of 0 or more";
      next.reward = number;
    } else if (key == "seed") {
      // Parsed as an integer rather than through ParseNumber, since a double cannot hold every
      // 64-bit seed exactly. A minus sign, a fraction or a value too large for 64 bits is refused.
      uint64_t seed = 0;
      const char* end = value.data() + value.size();
      auto [p, ec] = std::from_chars(value.data(), end, seed);
      if (value.empty() || ec != std::errc() || p != end) return "seed: expected a whole number of 0 or more";
      next.seed = seed;
    } else if (key == "fail") {
      auto code = ParseCode(value);
      if (!code) return "fail: expected internal, invalid_request, network, no_fill or 0..3";
      next.fail = *code;
    } else {
      return "unknown key \"" + key + "\" (fill, latency, fail, reward, seed, close)";
    }
  }
  config = next;
  return std::nullopt;
}

}  // namespace vesper::ads

// The run's SDK settings as `--ads` and the `ads` verb give them: every key, and errors that
// name the key and change nothing.
#include <gtest/gtest.h>

#include "platform/ads/AdsConfig.h"

namespace vesper::ads {
namespace {

TEST(AdsConfigTest, ParsesEveryKey) {
  AdsConfig cfg;
  ASSERT_EQ(ParseAdsConfig("fill=0.25,latency=3,fail=network,reward=7,seed=42,close=2.5", cfg), std::nullopt);
  EXPECT_DOUBLE_EQ(cfg.fill, 0.25);
  EXPECT_DOUBLE_EQ(cfg.latency, 3);
  EXPECT_EQ(cfg.fail, AdErrorCode::NetworkError);
  EXPECT_DOUBLE_EQ(cfg.reward, 7);
  EXPECT_EQ(cfg.seed, 42u);
  EXPECT_DOUBLE_EQ(cfg.close, 2.5);
  // Spaces separate too (the script verb), and keys not given keep their values.
  ASSERT_EQ(ParseAdsConfig("fill=0 fail=1", cfg), std::nullopt);
  EXPECT_DOUBLE_EQ(cfg.fill, 0);
  EXPECT_EQ(cfg.fail, AdErrorCode::InvalidRequest);
  EXPECT_DOUBLE_EQ(cfg.latency, 3);
}

TEST(AdsConfigTest, BadValuesNameTheKeyAndChangeNothing) {
  const char* cases[][2] = {
      {"fill=1.5", "fill:"},       {"fill=", "fill:"},     {"fill=nan", "fill:"},         {"latency=-1", "latency:"},
      {"latency=abc", "latency:"}, {"fail=busy", "fail:"}, {"fail=4", "fail:"},           {"reward=-2", "reward:"},
      {"seed=-1", "seed:"},        {"close=x", "close:"},  {"fill=0.5,speed=2", "speed"}, {"fill", "\"fill\""},
      {"", "key=value"},
  };
  for (const auto& c : cases) {
    AdsConfig cfg;
    auto err = ParseAdsConfig(c[0], cfg);
    ASSERT_TRUE(err) << c[0];
    EXPECT_NE(err->find(c[1]), std::string::npos) << c[0] << " -> " << *err;
    EXPECT_DOUBLE_EQ(cfg.fill, 1) << c[0];  // untouched, even when an earlier item was good
  }
}

}  // namespace
}  // namespace vesper::ads

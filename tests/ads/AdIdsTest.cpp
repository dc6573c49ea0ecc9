// The advert configuration file: what it must hold, and how a damaged one is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/AdIds.h"

namespace {

std::string Write(const std::string& text) {
  auto path = std::filesystem::temp_directory_path() /
              ("vesper-adids-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
  std::ofstream(path) << text;
  return path.string();
}

TEST(AdIdsTest, TheShippedFileSetsEveryUnitAndWebLinks) {
  std::string error;
  ASSERT_TRUE(AdIds::Load(VESPER_SOURCE_DIR "/content/adverts.json", &error)) << error;
  for (const std::string* v : {&AdIds::BannerId, &AdIds::InterstitialId, &AdIds::RewardedId,
                               &AdIds::InterstitialRewardedId, &AdIds::AppOpenId, &AdIds::BannerKeyword})
    EXPECT_FALSE(v->empty());
  for (const std::string* v :
       {&AdIds::MoreGamesURL, &AdIds::PrivacyURL, &AdIds::AndroidStorePrefix, &AdIds::AmazonStorePrefix})
    EXPECT_EQ(v->rfind("https://", 0), 0u) << *v;
  EXPECT_EQ(AdIds::AndroidStorePrefix.back(), '=');
  EXPECT_EQ(AdIds::AmazonStorePrefix.substr(AdIds::AmazonStorePrefix.size() - 3), "?p=");
  EXPECT_TRUE(AdIds::propertyID.empty());
}

TEST(AdIdsTest, ADamagedFileIsNamedWithItsPlaceAndClearsEverything) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (Case c : {Case{"{\"bannerId\": 3}", ":1:14: \"bannerId\": expected a string"},
                 Case{"{\n  \"bannerID\": \"x\"}", ":2:3: unknown setting \"bannerID\""},
                 Case{"{\"privacyURL\": \"file:///etc/passwd\"}", "\"privacyURL\": expected an http or https address"},
                 Case{"{\"moreGamesURL\": \"javascript:alert(1)\"}", "expected an http or https address"},
                 Case{"[1]", "expected an object at the top level"}, Case{"{\"bannerId\": ", ":1:"}}) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(AdIds::Load(VESPER_SOURCE_DIR "/content/adverts.json"));
    std::string path = Write(c.text), error;
    EXPECT_FALSE(AdIds::Load(path, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_TRUE(AdIds::BannerId.empty());
    EXPECT_TRUE(AdIds::PrivacyURL.empty());
    std::filesystem::remove(path);
  }
  std::string error;
  EXPECT_FALSE(AdIds::Load("/nonexistent/adverts.json", &error));
  EXPECT_NE(error.find("/nonexistent/adverts.json"), std::string::npos);
}

}  // namespace

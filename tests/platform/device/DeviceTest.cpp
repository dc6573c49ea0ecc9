// Device services: which links are opened, the network override and the once-a-second interface
// scan, and releasing assets nothing holds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

using namespace vesper;
namespace fs = std::filesystem;

namespace {

// Device and Log hold their settings statically, so what one test changes would reach the next.
// Each test therefore starts headless, with an empty log, and with real interface scans instead of
// an override.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetStderr(false);
    Log::Clear();
    Device::SetHeadless(true);
    Device::SetNetworkOverride(std::nullopt);
  }
  void TearDown() override {
    // The clocks installed below capture a local variable of the test body by reference. That
    // variable is gone once the body returns, so the clock must be replaced before reachability is
    // asked for again.
    Device::SetReachabilityClock(nullptr);
    Device::SetNetworkOverride(std::nullopt);
    Log::SetStderr(true);
  }
};

TEST_F(DeviceTest, OnlyWebLinksWithoutControlCharactersAreOpened) {
  struct Case {
    std::string url;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.org/app?id=com.vesper.horror", true},
      {"http://example.org", true},
      {"HTTPS://EXAMPLE.ORG/Privacy", true},
      {"hTtP://example.org", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"mailto:someone@example.org", false},
      {"http://example.org/\nopening link http://forged", false},
      {"https://example.org/\x7f", false},
      {"https://example.org/a\tb", false},
      {"ftp://example.org", false},
      {"httpx://example.org", false},
      {" https://example.org", false},
      {"https:example.org", false},
      {"https://", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // Clearing per case lets the size check count this link's line alone, and the ASSERT guards
    // the read of element 0.
    Log::Clear();
    EXPECT_EQ(Device::OpenURL(c.url), c.opened) << c.url;
    ASSERT_EQ(Log::Lines().size(), 1u) << c.url;
    const LogLine line = Log::Lines()[0];
    if (c.opened) {
      EXPECT_EQ(line.text, "opening link " + c.url);
    } else {
      EXPECT_EQ(line.level, LogLevel::Warning) << c.url;
      // With a start position of 0, rfind can match only at the beginning, so a result of 0 means
      // the line starts with this text.
      EXPECT_EQ(line.text.rfind("refused to open link", 0), 0u) << line.text;
      EXPECT_EQ(line.text.find('\n'), std::string::npos) << "a link may not forge log lines";
    }
  }
}

// In the window the link goes to xdg-open as one argument, with no shell between: a stand-in
// opener on PATH records what it was given.
TEST_F(DeviceTest, WindowHandsTheLinkToTheOpenerWithoutAShell) {
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array, not a pointer
  // to a literal.
  char tmpl[] = "/tmp/vesper-device-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  const std::string opener = dir + "/xdg-open";
  // The script writes its first argument and the argument count to a temporary name, then renames
  // it. The file polled for below thus appears with its content complete.
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > \"" << dir << "/opened.tmp\"\nmv \"" << dir
                        << "/opened.tmp\" \"" << dir << "/opened\"\n";
  fs::permissions(opener, fs::perms::owner_all);
  const char* oldPath = std::getenv("PATH");
  std::string keepPath = oldPath ? oldPath : "";
  setenv("PATH", (dir + ":" + keepPath).c_str(), 1);

  Device::SetHeadless(false);
  // A shell would run the $(...) and backtick parts and split at the semicolon, space and
  // ampersand. The pwned file would then exist, or the recorded argument would differ.
  const std::string url = "https://example.org/?q=$(touch " + dir + "/pwned);x y&z=`id`";
  bool opened = Device::OpenURL(url);
  // Headless mode and PATH are put back before the ASSERT, which leaves the test on failure.
  Device::SetHeadless(true);
  setenv("PATH", keepPath.c_str(), 1);
  ASSERT_TRUE(opened);

  std::string got;
  // The opener runs as its own process, so its output may come after OpenURL returns. The wait
  // ends after 200 rounds of 10 ms, about 2 s.
  for (int i = 0; i < 200 && !fs::exists(dir + "/opened"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::getline(std::ifstream(dir + "/opened"), got);
  EXPECT_EQ(got, url + "|1");
  EXPECT_FALSE(fs::exists(dir + "/pwned"));
  fs::remove_all(dir);
}

TEST_F(DeviceTest, OverrideWinsUntilCleared) {
  double now = 1000;
  Device::SetReachabilityClock([&] { return now; });
  // The scan counter runs on across tests, so the checks compare it with its value at the start.
  int scans = Device::networkScans();

  Device::SetNetworkOverride(true);
  EXPECT_NE(Device::internetReachability(), NetworkReachability::NotReachable);
  Device::SetNetworkOverride(false);
  EXPECT_EQ(Device::internetReachability(), NetworkReachability::NotReachable);
  EXPECT_EQ(Device::networkScans(), scans) << "an override needs no scan";

  Device::SetNetworkOverride(std::nullopt);
  Device::internetReachability();
  EXPECT_EQ(Device::networkScans(), scans + 1);
}

TEST_F(DeviceTest, InterfacesAreScannedAtMostOnceASecond) {
  // The first query scans at 50, and 50.999 is still within the second. At 51.0 a full second has
  // passed, which scans again and restarts the period, so 51.5 is answered without a scan.
  double now = 50;
  Device::SetReachabilityClock([&] { return now; });
  int scans = Device::networkScans();

  NetworkReachability first = Device::internetReachability();
  EXPECT_EQ(Device::networkScans(), scans + 1);
  for (double t : {50.0, 50.5, 50.999}) {
    now = t;
    EXPECT_EQ(Device::internetReachability(), first);
  }
  EXPECT_EQ(Device::networkScans(), scans + 1);
  now = 51.0;
  Device::internetReachability();
  EXPECT_EQ(Device::networkScans(), scans + 2);
  now = 51.5;
  Device::internetReachability();
  EXPECT_EQ(Device::networkScans(), scans + 2);
}

struct TestClip {
  int serial;
};

TEST_F(DeviceTest, UnloadUnusedAssetsDropsOnlyUnreferencedOnes) {
  // Static, so the loader can count without capturing and stays valid if it is called after this
  // body ends.
  static int loads = 0;
  AssetCache::RegisterLoader<TestClip>([](const std::string&, const std::string&, std::string&) {
    return std::make_shared<TestClip>(TestClip{++loads});
  });
  auto held = AssetCache::Load<TestClip>("clips/held.clip");
  // The returned pointer is dropped at once, leaving this clip with no holder outside the cache.
  AssetCache::Load<TestClip>("clips/dropped.clip");
  const int loadsBefore = loads;
  size_t cached = AssetCache::CachedCount();

  // The cache is shared by the process and may hold other unused assets, hence a lower bound and
  // not an exact count.
  EXPECT_GE(Device::UnloadUnusedAssets(), 1);
  EXPECT_LE(AssetCache::CachedCount(), cached - 1);
  EXPECT_EQ(AssetCache::Load<TestClip>("clips/held.clip"), held) << "a referenced asset stays cached";
  EXPECT_EQ(loads, loadsBefore);
  AssetCache::Load<TestClip>("clips/dropped.clip");
  EXPECT_EQ(loads, loadsBefore + 1) << "a dropped asset loads again";

  Device::CollectGarbage();
  EXPECT_EQ(AssetCache::Load<TestClip>("clips/held.clip"), held);
}

}  // namespace

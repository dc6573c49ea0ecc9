// A world with the ad manager and the advert facade on the offline SDK, its clock driven by the
// world's frames. Full-screen test adverts stay up until a test closes them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ads/AdIds.h"
#include "ads/AdmobScript.h"
#include "ads/Ads.h"
#include "platform/ads/AdsSdk.h"
#include "platform/ads/MainLoopExecutor.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/store/SettingsStore.h"

class AdsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    vesper::SettingsStore::Instance().OpenInMemory();
    vesper::Log::SetStderr(false);
    vesper::Log::Clear();
    vesper::Device::SetHeadless(true);
    ResetAdverts();
    vesper::ads::AdsConfig config;
    config.close = 0;  // adverts stay up until the test closes them
    vesper::ads::AdsSdk::Configure(config);
    std::string error;
    ASSERT_TRUE(AdIds::Load(VESPER_SOURCE_DIR "/content/adverts.json", &error)) << error;
  }
  void TearDown() override {
    ResetAdverts();
    vesper::Log::SetStderr(true);
  }
  static void ResetAdverts() {
    vesper::ads::AdsSdk::Reset();
    Ads::Calling = nullptr;
    AdmobScript::instance = nullptr;
    AdmobScript::rewardedAd = nullptr;
  }

  /// Changes the run's SDK behaviour (fill, latency, ...); adverts still wait for the test.
  void Configure(const std::function<void(vesper::ads::AdsConfig&)>& edit) {
    vesper::ads::AdsConfig c = vesper::ads::AdsSdk::config();
    edit(c);
    vesper::ads::AdsSdk::Configure(c);
  }

  /// The ad manager, after its first frame (the SDK is initialised).
  AdmobScript& Manager() {
    AdmobScript& m = world.CreateObject("AdmobScript").AddComponent<AdmobScript>();
    Frames(1);
    return m;
  }
  /// A facade configured by `setup` before its creation hook, as a scene file would.
  Ads& Facade(const std::function<void(Ads&)>& setup = {}) {
    world.BeginBuild();
    Ads& a = world.CreateObject("Ads").AddComponent<Ads>();
    if (setup) setup(a);
    world.EndBuild();
    return a;
  }

  /// A hidden object, as panels start.
  vesper::SceneObject& Panel(const char* name) {
    vesper::SceneObject& p = world.CreateObject(name);
    p.SetActive(false);
    return p;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 60);
  }
  /// Runs frames for `seconds` of real (and, unless held, game) time.
  void Run(double seconds) { Frames(int(seconds * 60 + 0.5)); }

  /// Log lines containing `text` since the last Clear.
  static int Count(const std::string& text) {
    int n = 0;
    for (const auto& l : vesper::Log::Lines()) n += l.text.find(text) != std::string::npos;
    return n;
  }
  static int Errors(const std::string& text) {
    int n = 0;
    for (const auto& l : vesper::Log::Lines())
      n += l.level == vesper::LogLevel::Error && l.text.find(text) != std::string::npos;
    return n;
  }
  static bool AdvertUp(vesper::ads::AdFormat format) {
    auto open = vesper::ads::AdsSdk::openAdvert();
    return open && open->format == format;
  }

  vesper::World world;
};

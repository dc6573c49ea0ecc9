// A fresh SDK per test, a clock the test steps by hand, and a record of what arrived on which
// thread.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdsSdk.h"
#include "platform/ads/MainLoopExecutor.h"
#include "platform/core/Log.h"

namespace vesper::ads::test {

class AdsTest : public ::testing::Test {
 public:
  void SetUp() override {
    Log::SetStderr(false);
    AdsSdk::Reset();
  }
  void TearDown() override {
    AdsSdk::Reset();
    Log::SetStderr(true);
  }
  /// Moves the SDK clock on by `seconds`, delivering what comes due, then drains the executor,
  /// as a frame does.
  void Advance(double seconds) {
    now_ += seconds;
    AdsSdk::AdvanceClock(now_);
    MainLoopExecutor::Drain();
  }
  /// Notes an event and the thread it arrived on.
  void Note(std::string what) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(what));
    threads_.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<std::thread::id> threads() {
    std::lock_guard lock(mutex_);
    return threads_;
  }

  double now_ = 0;
  std::mutex mutex_;
  std::vector<std::string> events_;
  std::vector<std::thread::id> threads_;
};

}  // namespace vesper::ads::test

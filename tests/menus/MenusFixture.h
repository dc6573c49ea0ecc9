// A screen-space canvas with an in-memory settings store and captured log lines, for the menu
// components' tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "tests/platform/ui/UiTestKit.h"

namespace vesper::test {

class MenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SettingsStore::Instance().OpenInMemory();
    Log::SetStderr(false);
    Log::Clear();
  }
  void TearDown() override { Log::SetStderr(true); }

  static int LogCount(const std::string& text) {
    int n = 0;
    for (const LogLine& l : Log::Lines())
      if (l.text.find(text) != std::string::npos) ++n;
    return n;
  }

  testkit::UiScene ui;
  SettingsStore& store = SettingsStore::Instance();
};

}  // namespace vesper::test

// Reading the saved values the menus show: every kind of damage a hand-edited or old store may
// hold reads as the nearest usable value with a reason, and reading never rewrites the store.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "menus/SavedSetting.h"
#include "platform/store/SettingsStore.h"

using namespace vesper;

namespace {

// Writes one value into an in-memory settings store, reads it through ReadSavedInt or
// ReadSavedFloat, and checks both the value handed out and the reason attached to it. The two
// readers recover differently: a whole number is pulled to the nearest end of its range, while a
// float drops to the fallback passed by the caller. Both tests work on the store singleton, which
// is why each row opens it again before writing.
class SavedSettingTest : public ::testing::Test {
 protected:
  void SetUp() override { SettingsStore::Instance().OpenInMemory(); }
  SettingsStore& store = SettingsStore::Instance();
};

TEST_F(SavedSettingTest, IntegersOutOfRangeOrOfAnotherTypeReadAsTheNearestUsableValue) {
  // With the range 0..9, -4 reads as 0, 12 as 9 and 2.5 loses its fraction to give 2. Text has no
  // nearest number and gives 0. A missing key also gives 0 but counts as usable, with no reason.
  struct Case {
    const char* what;
    void (*write)(SettingsStore&);
    int want;
    bool usable;
    const char* problem;  // part of the reason, "" when usable
  } cases[] = {
      {"missing", [](SettingsStore&) {}, 0, true, ""},
      {"in range", [](SettingsStore& s) { s.SetInt("U", 8); }, 8, true, ""},
      {"negative", [](SettingsStore& s) { s.SetInt("U", -4); }, 0, false, "-4 is outside 0..9"},
      {"too high", [](SettingsStore& s) { s.SetInt("U", 12); }, 9, false, "12 is outside 0..9"},
      {"text", [](SettingsStore& s) { s.SetString("U", "three"); }, 0, false, "is text (\"three\")"},
      {"fraction", [](SettingsStore& s) { s.SetFloat("U", 2.5f); }, 2, false, "2.5 is not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store.OpenInMemory();
    c.write(store);
    SavedInt u = ReadSavedInt("U", 0, 9);
    EXPECT_EQ(u.value, c.want);
    EXPECT_EQ(u.usable, c.usable);
    // Searching for "" matches at position 0, so this check passes by itself on usable rows; the
    // next one makes sure their reason is empty.
    EXPECT_NE(u.problem.find(c.problem), std::string::npos) << u.problem;
    EXPECT_EQ(u.problem.empty(), c.usable) << u.problem;
  }
  // Nothing read is repaired: the damaged value is still there for whoever wrote it.
  store.SetString("U", "three");
  // The result is dropped on purpose: the call is made to see whether reading changes the store.
  ReadSavedInt("U", 0, 9);
  EXPECT_EQ(store.GetString("U"), "three");
  store.SetInt("U", -4);
  ReadSavedInt("U", 0, 9);
  EXPECT_EQ(store.GetInt("U"), -4);
}

TEST_F(SavedSettingTest, FloatsOutsideTheRangeNotFiniteOrTextReadAsTheFallback) {
  // `present` and `usable` are independent: a missing key is absent yet usable, a damaged one is
  // present but not usable. Both give 1, so the value alone can't tell them apart.
  struct Case {
    const char* what;
    void (*write)(SettingsStore&);
    float want;
    bool present, usable;
  } cases[] = {
      {"missing", [](SettingsStore&) {}, 1, false, true},
      {"in range", [](SettingsStore& s) { s.SetFloat("S", 2.5f); }, 2.5f, true, true},
      {"low end", [](SettingsStore& s) { s.SetFloat("S", 0.1f); }, 0.1f, true, true},
      {"below", [](SettingsStore& s) { s.SetFloat("S", 0.05f); }, 1, true, false},
      {"above", [](SettingsStore& s) { s.SetFloat("S", 30); }, 1, true, false},
      {"not a number", [](SettingsStore& s) { s.SetFloat("S", std::nanf("")); }, 1, true, false},
      {"infinite", [](SettingsStore& s) { s.SetFloat("S", std::numeric_limits<float>::infinity()); }, 1, true, false},
      {"text", [](SettingsStore& s) { s.SetString("S", "fast"); }, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store.OpenInMemory();
    c.write(store);
    // The range is 0.1 to 3 with fallback 1. The low end is included, and 0.05 gives 1, not the
    // nearer 0.1.
    SavedFloat f = ReadSavedFloat("S", 0.1f, 3, 1);
    EXPECT_FLOAT_EQ(f.value, c.want);
    EXPECT_EQ(f.present, c.present);
    EXPECT_EQ(f.usable, c.usable);
    EXPECT_EQ(f.problem.empty(), c.usable) << f.problem;
  }
}

}  // namespace

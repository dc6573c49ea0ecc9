/*
 * Reads a number from the settings store and reports damage beside the value instead of failing.
 * Both readers go the same way: a missing key is fine and gives the default, text is refused
 * before any numeric read, and then the number is checked. Nothing here writes to the store.
 */
#include "menus/SavedSetting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/store/SettingsStore.h"

using namespace vesper;

namespace {
constexpr const char* kNotText = "\x01";

/// The text stored under `key` when it is stored as text.
std::optional<std::string> StoredText(const std::string& key) {
  // Relies on GetString giving back the marker when the entry is not text; a stored text equal to
  // the marker would pass as not text.
  std::string s = SettingsStore::Instance().GetString(key, kNotText);
  if (s == kNotText) return std::nullopt;
  return s;
}

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
}  // namespace

SavedInt ReadSavedInt(const std::string& key, int lo, int hi) {
  SavedInt out;
  SettingsStore& store = SettingsStore::Instance();
  // The default must lie in the range too: with 1..5 a missing key gives 1.
  out.value = std::clamp(0, lo, hi);
  if (!store.HasKey(key)) return out;
  if (auto text = StoredText(key)) {
    out.usable = false;
    out.problem = "saved \"" + key + "\" is text (\"" + *text + "\"), not a number";
    return out;
  }
  int v = store.GetInt(key);
  float f = store.GetFloat(key);
  // A stored 2.5 can equal no whole number, so the two reads differ whichever way GetInt rounds.
  if (f != float(v)) {
    out.usable = false;
    out.problem = "saved \"" + key + "\" " + Number(f) + " is not a whole number";
  }
  out.value = std::clamp(v, lo, hi);
  // Checked only while still usable, so the first problem found keeps its message. For 0..4, a
  // stored 7 gives value 4 and "is outside 0..4".
  if (out.usable && v != out.value) {
    out.usable = false;
    out.problem =
        "saved \"" + key + "\" " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi);
  }
  return out;
}

SavedFloat ReadSavedFloat(const std::string& key, float lo, float hi, float fallback) {
  SavedFloat out;
  SettingsStore& store = SettingsStore::Instance();
  out.value = fallback;
  if (!store.HasKey(key)) return out;
  out.present = true;
  if (auto text = StoredText(key)) {
    out.usable = false;
    out.problem = "saved \"" + key + "\" is text (\"" + *text + "\"), not a number";
    return out;
  }
  float v = store.GetFloat(key);
  // The finite test is needed because NaN compares false with both limits and would pass.
  if (!std::isfinite(v) || v < lo || v > hi) {
    out.usable = false;
    out.problem = "saved \"" + key + "\" " + Number(v) + " is outside " + Number(lo) + ".." + Number(hi);
    return out;
  }
  out.value = v;
  return out;
}

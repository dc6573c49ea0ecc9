// Reading saved settings the menus show, with the damage a hand-edited or old store may carry
// (a value out of range, or stored as another type) named in one line and never repaired: the
// stored value stays as it is, and the screen shows the nearest sensible value.
#pragma once

#include <string>

struct SavedInt {
  int value = 0;       ///< the stored value, or the nearest usable one
  bool usable = true;  ///< false: `problem` says what was wrong
  std::string problem;
};

/// The integer under `key`, expected in [lo, hi]. A missing key reads 0 (then clamped).
SavedInt ReadSavedInt(const std::string& key, int lo, int hi);

struct SavedFloat {
  float value = 0;
  bool present = false;  ///< the key exists
  bool usable = true;
  std::string problem;
};

/// The float under `key`, expected finite in [lo, hi]; `fallback` when missing or unusable.
SavedFloat ReadSavedFloat(const std::string& key, float lo, float hi, float fallback);

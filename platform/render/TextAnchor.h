// Where text sits in its box: shared by UI labels and text drawn in the world.
#pragma once

namespace vesper {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

/// Registers the enum's names for scene files (idempotent; every module that uses it calls it).
void RegisterTextAnchorEnum();

}  // namespace vesper

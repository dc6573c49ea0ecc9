// Applies the saved look sensitivity to the body controller: the controller's authored look
// sensitivity (degrees per pixel) is the neutral setting 1, and the saved "Sensitivity" scales
// it, so twice the setting turns the view twice as far for the same drag. Checked every frame,
// so a change made during play applies at once. A missing key leaves the authored value; a
// damaged one (not a number, or outside kMin..kMax) is named once and treated as 1.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace vesper {
class FirstPersonController;
}

class LookSensitivity : public vesper::Component {
  VESPER_COMPONENT(LookSensitivity, vesper::Component)

 public:
  static constexpr float kMin = 0.1f;  ///< the lowest setting the menu's slider offers
  static constexpr float kMax = 3.f;   ///< the highest

  vesper::Ref<vesper::FirstPersonController> controller;

  /// The multiplier in force (1 until the first frame).
  float applied() const { return applied_; }

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void Apply();
  vesper::Vec2 authored_;
  float applied_ = 1;
  bool haveAuthored_ = false;
  bool reported_ = false;
};

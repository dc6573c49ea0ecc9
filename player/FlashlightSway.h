// The torch's lag: held in a hand, the flashlight follows the view a little behind when the
// player turns, then settles back to where it points at rest. It owns its object's local
// rotation (the rest pose is the one the object had when it was shown) and eases its world
// rotation toward the rest pose's, never trailing by more than `maxLag` degrees.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class FlashlightSway : public vesper::Component {
  VESPER_COMPONENT(FlashlightSway, vesper::Component)

 public:
  /// How fast the torch catches up, per second: after 1/followRate seconds about two thirds of
  /// a turn is made up.
  float followRate = 12;
  /// The most it trails the view, degrees.
  float maxLag = 8;

  /// How far it trails now, degrees.
  float lag() const;

  void OnEnable() override;
  void OnFrame() override;

 private:
  vesper::Quat RestWorld() const;
  vesper::Quat rest_;     // local rotation at rest
  vesper::Quat current_;  // the torch's world rotation
};

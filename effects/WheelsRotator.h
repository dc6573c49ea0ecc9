// A wheel that turns and drives its car. Every wheel pushes the car forward by itself, so a car
// on four wheels rolls at 4 units per second; tune the look with `speed`, the pace with the
// number of wheels.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class WheelsRotator : public vesper::Component {
  VESPER_COMPONENT(WheelsRotator, vesper::Component)

 public:
  vesper::ObjectRef car;  ///< moved 1 unit per second along its own z axis, per wheel
  float speed = 0;        ///< degrees per second about the wheel's own x axis

  void OnFrame() override;
};

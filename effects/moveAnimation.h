// Slides its object forward along its own z axis at 6 units per second, for as long as it is
// shown.
#pragma once

#include "platform/core/Component.h"

class moveAnimation : public vesper::Component {
  VESPER_COMPONENT(moveAnimation, vesper::Component)

 public:
  void OnFrame() override;
};

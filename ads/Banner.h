// Shows the top banner while the panel it sits on is shown.
#pragma once

#include "platform/core/Component.h"

class Banner : public vesper::Component {
  VESPER_COMPONENT(Banner, vesper::Component)

 public:
  void OnEnable() override;
  void OnDisable() override;
};

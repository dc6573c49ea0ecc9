// Operations a panel's lists call when it opens: take the on-screen controls away, or freeze
// time (the controller restores it on the next frame while the network is up).
#pragma once

#include "platform/core/Component.h"

class OnPanelActive : public vesper::Component {
  VESPER_COMPONENT(OnPanelActive, vesper::Component)

 public:
  void StopControls();
  void StopTime();
};

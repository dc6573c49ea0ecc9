// A tunnel volume kept for scenes that carry it: its flags are never read and its enter and
// leave do nothing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class TunnelActivator : public vesper::Component {
  VESPER_COMPONENT(TunnelActivator, vesper::Component)

 public:
  void OnTriggerEnter(vesper::Collider&) override {}
  void OnTriggerExit(vesper::Collider&) override {}

 private:
  [[maybe_unused]] bool tunnelActive = false;
  [[maybe_unused]] bool outerEnv = false;
  [[maybe_unused]] bool innerEnv = true;
};

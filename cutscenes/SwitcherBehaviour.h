// A base for components that a switcher selects, activates and disables. The four selection
// hooks are for subtypes to define; the disable and wall-hit hooks default to nothing.
#pragma once

#include "platform/core/Component.h"

class SwitcherBehaviour : public vesper::Component {
  VESPER_COMPONENT(SwitcherBehaviour, vesper::Component)

 public:
  virtual void OnSwitcherSelect() = 0;
  virtual void OnSwitcherDeselect() = 0;
  virtual void OnSwitcherActivate() = 0;
  virtual void OnSwitcherDeactivate() = 0;
  virtual void OnSwitcherDisable(bool enabled) { (void)enabled; }
  virtual void OnSwitcherWallHit(bool hit) { (void)hit; }
};

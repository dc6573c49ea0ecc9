// SwitcherBehaviour's behaviour is in its header; this file holds its declaration.
#include "cutscenes/SwitcherBehaviour.h"

#include "platform/core/Registry.h"

// The ops name the base class's virtual methods, so a call through one of these member pointers
// runs the subtype's override. A subtype that overrides a hook needs no separate binding for it
// here.
void SwitcherBehaviour::Reflect(vesper::ComponentType& t) {
  t.Op("OnSwitcherSelect", &SwitcherBehaviour::OnSwitcherSelect)
      .Op("OnSwitcherDeselect", &SwitcherBehaviour::OnSwitcherDeselect)
      .Op("OnSwitcherActivate", &SwitcherBehaviour::OnSwitcherActivate)
      .Op("OnSwitcherDeactivate", &SwitcherBehaviour::OnSwitcherDeactivate)
      .Op("OnSwitcherDisable", &SwitcherBehaviour::OnSwitcherDisable)
      .Op("OnSwitcherWallHit", &SwitcherBehaviour::OnSwitcherWallHit);
}

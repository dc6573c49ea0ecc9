/*
 * Adds two effects after the base door's own `Use`; each checks its own reference, so an unset one
 * leaves the other working.
 */
#include "player/PoliceTaboot.h"

using namespace vesper;

void PoliceTaboot::Reflect(ComponentType& t) {
  t.Field("Police", &PoliceTaboot::Police).Required().Field("act", &PoliceTaboot::act).Required();
}

void PoliceTaboot::Use() {
  door::Use();
  if (Require(Police, "Police")) {
    if (auto* a = Police->GetComponent<Animator>(); Require(a != nullptr, "Police's Animator"))
      a->SetBool("getUp", true);
  }
  if (Require(act, "act")) act->ActivityComplete(8);
}

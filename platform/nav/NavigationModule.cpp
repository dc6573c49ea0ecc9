// Registers the navigation components and the path status enum.
#include "platform/nav/NavigationModule.h"

#include "platform/core/Registry.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/nav/NavigationStatic.h"

namespace vesper {

// Makes the navigation types known to the shared registry: the path status enum as pairs of name
// and integer, then the three component classes. The name strings are written by hand, so they
// must follow any rename of an enumerator.
void RegisterNavigationModule() {
  Registry& r = Registry::Instance();
  r.RegisterEnum<NavMeshPathStatus>("NavMeshPathStatus", {{"PathComplete", int(NavMeshPathStatus::PathComplete)},
                                                          {"PathPartial", int(NavMeshPathStatus::PathPartial)},
                                                          {"PathInvalid", int(NavMeshPathStatus::PathInvalid)}});
  RegisterTypes<NavigationStatic, NavMeshSettings, NavAgent>();
}
}  // namespace vesper

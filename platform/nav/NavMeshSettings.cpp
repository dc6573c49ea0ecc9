// Changing the settings of a live scene is rare, but it must not leave a stale mesh behind.
#include "platform/nav/NavMeshSettings.h"

#include "platform/core/World.h"
#include "platform/nav/NavigationSystem.h"

namespace vesper {

void NavMeshSettings::OnEnable() {
  if (auto* nav = world().FindSystem<NavigationSystem>()) nav->MarkDirty();
}
void NavMeshSettings::OnDisable() {
  if (auto* nav = world().FindSystem<NavigationSystem>()) nav->MarkDirty();
}

}  // namespace vesper

// Changing the settings of a live scene is rare, but it must not leave a stale mesh behind.
#include "platform/nav/NavMeshSettings.h"

#include "platform/core/World.h"
#include "platform/nav/NavigationSystem.h"

namespace vesper {

void NavMeshSettings::OnEnable() { world().System<NavigationSystem>().MarkDirty(); }
void NavMeshSettings::OnDisable() { world().System<NavigationSystem>().MarkDirty(); }

}  // namespace vesper

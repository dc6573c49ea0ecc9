// Changing the settings of a live scene is rare, but it must not leave a stale mesh behind.
#include "platform/nav/NavMeshSettings.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/nav/NavigationSystem.h"

namespace vesper {

void NavMeshSettings::OnEnable() { world().System<NavigationSystem>().MarkDirty(); }
void NavMeshSettings::OnDisable() { world().System<NavigationSystem>().MarkDirty(); }

void NavMeshSettings::Reflect(ComponentType& t) {
  t.Field("agentRadius", &NavMeshSettings::agentRadius)
      .Field("agentHeight", &NavMeshSettings::agentHeight)
      .Field("agentClimb", &NavMeshSettings::agentClimb)
      .Field("agentSlope", &NavMeshSettings::agentSlope)
      .Field("cellSize", &NavMeshSettings::cellSize)
      .Field("cellHeight", &NavMeshSettings::cellHeight);
}

}  // namespace vesper

// Registers the navigation components and the path status enum.
#include "platform/nav/NavigationModule.h"

#include "platform/core/Registry.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/nav/NavigationStatic.h"

namespace vesper {

void RegisterNavigationModule() {
  Registry& r = Registry::Instance();
  r.RegisterEnum<NavMeshPathStatus>("NavMeshPathStatus", {{"PathComplete", int(NavMeshPathStatus::PathComplete)},
                                                          {"PathPartial", int(NavMeshPathStatus::PathPartial)},
                                                          {"PathInvalid", int(NavMeshPathStatus::PathInvalid)}});
  r.Register<NavigationStatic>("NavigationStatic")
      .Field("area", &NavigationStatic::area)
      .Field("walkable", &NavigationStatic::walkable);
  r.Register<NavMeshSettings>("NavMeshSettings")
      .Field("agentRadius", &NavMeshSettings::agentRadius)
      .Field("agentHeight", &NavMeshSettings::agentHeight)
      .Field("agentClimb", &NavMeshSettings::agentClimb)
      .Field("agentSlope", &NavMeshSettings::agentSlope)
      .Field("cellSize", &NavMeshSettings::cellSize)
      .Field("cellHeight", &NavMeshSettings::cellHeight);
  r.Register<NavAgent>("NavAgent")
      .Field("speed", &NavAgent::speed)
      .Field("angularSpeed", &NavAgent::angularSpeed)
      .Field("acceleration", &NavAgent::acceleration)
      .Field("stoppingDistance", &NavAgent::stoppingDistance)
      .Field("autoBraking", &NavAgent::autoBraking)
      .Field("isStopped", &NavAgent::isStopped)
      .Field("updatePosition", &NavAgent::updatePosition)
      .Field("updateRotation", &NavAgent::updateRotation)
      .Field("areaMask", &NavAgent::areaMask)
      .Field("radius", &NavAgent::radius)
      .Field("height", &NavAgent::height)
      .Field("baseOffset", &NavAgent::baseOffset)
      .Op("SetDestination", &NavAgent::SetDestination)
      .Op("Warp", &NavAgent::Warp)
      .Op("ResetPath", &NavAgent::ResetPath);
}

}  // namespace vesper

// Per-scene bake settings for the navigation mesh (the first one in the scene counts).
#pragma once

#include "platform/core/Component.h"
#include "platform/nav/NavMesh.h"

namespace vesper {

class NavMeshSettings : public Component {
  VESPER_COMPONENT(NavMeshSettings, Component)

 public:
  float agentRadius = NavMeshBuildSettings{}.agentRadius;
  float agentHeight = NavMeshBuildSettings{}.agentHeight;
  float agentClimb = NavMeshBuildSettings{}.agentClimb;
  float agentSlope = NavMeshBuildSettings{}.agentSlope;
  float cellSize = NavMeshBuildSettings{}.cellSize;
  float cellHeight = NavMeshBuildSettings{}.cellHeight;

  NavMeshBuildSettings settings() const {
    return {agentRadius, agentHeight, agentClimb, agentSlope, cellSize, cellHeight};
  }
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace vesper

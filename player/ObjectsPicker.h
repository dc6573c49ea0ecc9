// An older pick ray kept for scene data: every frame it casts 10 units along its own forward
// axis against the pickable and openable layers and keeps the hit; nothing reads it.
#pragma once

#include <cstdint>

#include "gameplay/GameManager.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/physics/Physics.h"

class ObjectsPicker : public vesper::Component {
  VESPER_COMPONENT(ObjectsPicker, vesper::Component)

 public:
  uint32_t pick_layer = 0;
  uint32_t open_layer = 0;
  int layerMask = 0;
  vesper::Ref<GameManager> gameManagerInstance;
  vesper::RaycastHit hit;

  void OnFirstFrame() override;
  void OnFrame() override;
};

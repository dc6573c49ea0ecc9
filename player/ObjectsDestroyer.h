// Starts the fade of every listed decal, in list order, whenever its object is enabled.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "player/VaccumCleaningController.h"

class ObjectsDestroyer : public vesper::Component {
  VESPER_COMPONENT(ObjectsDestroyer, vesper::Component)

 public:
  std::vector<vesper::Ref<VaccumCleaningController>> destroyableObjects;

  void OnEnable() override;
};

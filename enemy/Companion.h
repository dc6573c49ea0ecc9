// Sends its object's navigation agent to the player.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class Companion : public vesper::Component {
  VESPER_COMPONENT(Companion, vesper::Component)

 public:
  void CompanionDestination();
};

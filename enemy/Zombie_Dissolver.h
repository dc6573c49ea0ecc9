// A component scenes may carry on dissolving bodies; it has no fields and does nothing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class Zombie_Dissolver : public vesper::Component {
  VESPER_COMPONENT(Zombie_Dissolver, vesper::Component)
};

// A marker component levels place on collider objects; it has no behaviour of its own.
#pragma once

#include "platform/core/Component.h"

class Collider_Activator : public vesper::Component {
  VESPER_COMPONENT(Collider_Activator, vesper::Component)
};

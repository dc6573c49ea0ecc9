// An empty marker component kept for scenes that carry it; it does nothing.
#pragma once

#include "platform/core/Component.h"

class Adss : public vesper::Component {
  VESPER_COMPONENT(Adss, vesper::Component)
};

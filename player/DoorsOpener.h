// A list of doors kept for scene data; it has no behaviour of its own.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class DoorsOpener : public vesper::Component {
  VESPER_COMPONENT(DoorsOpener, vesper::Component)

 public:
  std::vector<vesper::ObjectRef> doors;
};

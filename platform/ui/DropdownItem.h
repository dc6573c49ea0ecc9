// One entry of an open drop-down list (or, with index -1, the screen-wide catcher behind the
// list that closes it).
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace vesper {

class Dropdown;

class DropdownItem : public Component, public PointerClickHandler {
  VESPER_COMPONENT(DropdownItem, Component)

 public:
  Ref<Dropdown> dropdown;
  int index = -1;
  void OnPointerClick(const PointerEvent& e) override;
};

}  // namespace vesper

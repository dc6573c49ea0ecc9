// A UI button: a click while interactable runs its onClick callback list.
#pragma once

#include "platform/core/CallbackList.h"
#include "platform/ui/Selectable.h"

namespace vesper {

class Button : public Selectable, public PointerClickHandler {
  VESPER_COMPONENT(Button, Selectable)

 public:
  CallbackList onClick;

  void OnPointerClick(const PointerEvent& e) override;
  /// Clicks the button from code (a script, a keyboard shortcut): the same rule as a tap.
  void Press();
};

}  // namespace vesper

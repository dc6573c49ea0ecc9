// An on-screen button that is held rather than clicked: pressed from pointer down to pointer up.
// With an input button name set ("Fire2"), holding it holds that named input button, so touch
// screens can reach code that reads the named button.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace vesper {

class PressedStateButton : public Component, public PointerDownHandler, public PointerUpHandler {
  VESPER_COMPONENT(PressedStateButton, Component)

 public:
  bool Pressed = false;
  std::string inputButton;

  void OnDisable() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;

 private:
  void Set(bool down);
  bool reported_ = false;
};

}  // namespace vesper

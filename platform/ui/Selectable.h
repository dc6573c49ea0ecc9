// The base of UI controls the player presses (buttons, sliders, drop-downs): the interactable
// switch, the pressed state, and the colour tint of the target graphic for normal, pressed and
// disabled states.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace vesper {

class Selectable : public Component, public PointerDownHandler, public PointerUpHandler {
  VESPER_COMPONENT(Selectable, Component)

 public:
  /// The graphic tinted by state; the first graphic on the same object when not configured.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool interactable() const { return interactable_; }
  void interactable(bool on);
  void SetInteractable(bool on) { interactable(on); }
  /// Interactable, enabled and shown: what a press needs to do anything.
  bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }
  bool pressed() const { return pressed_; }
  /// The tint for the current state.
  Color CurrentTint() const;

  void OnCreate() override;
  void OnEnable() override { ApplyTint(); }
  void OnDisable() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;

 protected:
  void ApplyTint();

 private:
  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace vesper

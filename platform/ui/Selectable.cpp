// Interactable state and colour tint shared by the UI controls.
#include "platform/ui/Selectable.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace vesper {

// Switching off also drops a held press, so a control switched on again shows the normal colour,
// not a leftover pressed one.
void Selectable::interactable(bool on) {
  interactable_ = on;
  if (!on) pressed_ = false;
  ApplyTint();
}

Color Selectable::CurrentTint() const {
  // Tested first: the disabled colour wins over the pressed one.
  if (!interactable_) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

void Selectable::ApplyTint() {
  if (Graphic* g = targetGraphic.Get()) g->tint = CurrentTint();
}

void Selectable::OnCreate() {
  // Has to come before ApplyTint, which does nothing while there is no graphic.
  if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
  ApplyTint();
}

void Selectable::OnDisable() {
  pressed_ = false;
  ApplyTint();
}

void Selectable::OnPointerDown(const PointerEvent&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  ApplyTint();
}

// Unlike the press, the release is taken without asking IsInteractable, so a press begun earlier
// is cleared whatever state the control is in now.
void Selectable::OnPointerUp(const PointerEvent&) {
  pressed_ = false;
  ApplyTint();
}

void Selectable::Reflect(ComponentType& t) {
  t.Field("targetGraphic", &Selectable::targetGraphic)
      .Field("normalColor", &Selectable::normalColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("disabledColor", &Selectable::disabledColor)
      .Property("interactable", static_cast<bool (Selectable::*)() const>(&Selectable::interactable),
                static_cast<void (Selectable::*)(bool)>(&Selectable::interactable))
      .Op("SetInteractable", &Selectable::SetInteractable);
}

}  // namespace vesper

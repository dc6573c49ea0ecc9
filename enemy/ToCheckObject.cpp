/*
 * While an object on layer 8 stays in the volume, binds the action button to its interactable
 * component, or hides the button when it has none.
 */
#include "enemy/ToCheckObject.h"

#include "enemy/InteractableSeam.h"
#include "platform/physics/Collider.h"

using namespace vesper;

void ToCheckObject::Reflect(ComponentType& t) { t.Field("ActionButton", &ToCheckObject::ActionButton).Required(); }

void ToCheckObject::OnTriggerStay(Collider& other) {
  SceneObject& o = other.object();
  // Objects on other layers leave the button as it is.
  if (o.layer() != 8) return;  // the "PickableObject" layer
  if (!Require(ActionButton, "ActionButton")) return;
  if (Component* item = enemy::InteractableOn(o)) {
    enemy::OfferInteraction(*item, o.ref(), *ActionButton);
    return;
  }
  ActionButton->object().SetActive(false);
}

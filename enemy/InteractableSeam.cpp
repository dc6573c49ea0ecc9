/*
 * Finds an item's interaction component by name and points a button at it, each offer replacing
 * the one before.
 */
#include "enemy/InteractableSeam.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"

using namespace vesper;

namespace enemy {

Component* InteractableOn(const SceneObject& obj) { return obj.GetComponent("interactable"); }

void OfferInteraction(Component& item, ObjectRef picked, Button& button) {
  const ComponentType* type = item.type();
  // An item without this field counts as not in use.
  if (const FieldInfo* f = type->FindField("interacted"); f && f->get(item).AsBool()) return;
  std::string err;
  if (const FieldInfo* f = type->FindField("PickableObject")) f->set(item, Value(picked), err);
  button.object().SetActive(true);
  // Without this, a click would also act on the items offered earlier through the same button.
  button.onClick.RemoveAllListeners();
  Ref<Component> target(&item);
  button.onClick.AddListener([target] {
    // The item may be gone by the time the button is pressed.
    if (Component* c = target.Get()) Registry::Call(*c, "Interact", Value());
  });
}

}  // namespace enemy

// Offering the interaction button for an object the player can act on, the way the interaction
// ray does: the object's `interactable` (the player's base class) is reached by its registered
// name and fields, so enemy code builds without the player's.
#pragma once

#include "platform/core/Handle.h"

namespace vesper {
class Button;
class Component;
class SceneObject;
}  // namespace vesper

namespace enemy {

/// The object's `interactable` component, or nullptr.
vesper::Component* InteractableOn(const vesper::SceneObject& obj);
/// For an `interactable` not in use: sets its `PickableObject` to `picked`, shows `button` and
/// makes its one click call `Interact` (the most-derived one). One in use is left alone.
void OfferInteraction(vesper::Component& item, vesper::ObjectRef picked, vesper::Button& button);

}  // namespace enemy

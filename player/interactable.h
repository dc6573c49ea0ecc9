// The base of everything the player can act on: the interaction ray offers an interactable
// whose `interacted` is false and binds the interaction button to its most-derived `Interact`.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class interactable : public vesper::Component {
  VESPER_COMPONENT(interactable, vesper::Component)

 public:
  /// The refusal this object gave last (doors, locks and containers write it).
  std::string sentence;
  /// True while the object is in use, held or consumed: the ray never offers it then.
  bool interacted = false;
  /// The object whose collider the ray hit on this interactable; written by `Player` each frame
  /// the object is offered, before the button is bound.
  vesper::ObjectRef PickableObject;

  // Virtual slots in this order; subclasses override them.
  virtual void Interact();
  virtual void Use();
};

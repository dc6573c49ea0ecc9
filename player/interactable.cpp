#include "player/interactable.h"

void interactable::Reflect(vesper::ComponentType& t) {
  t.Field("sentence", &interactable::sentence)
      .Field("interacted", &interactable::interacted)
      .Field("PickableObject", &interactable::PickableObject)
      .Op("Interact", &interactable::Interact)
      .Op("Use", &interactable::Use);
}

void interactable::Interact() { interacted = true; }

void interactable::Use() {}

#include "player/door.h"

using namespace vesper;

void door::Reflect(ComponentType& t) {
  player_detail::RegisterDoorSides();
  t.Field("door_sides", &door::door_sides).Field("anim", &door::anim);
}

void door::OnFirstFrame() { anim = GetComponent<Animator>(); }

void door::Interact() {
  interacted = true;
  Use();
}

void door::Use() {
  anim = GetComponent<Animator>();
  // A plain door has no legacy clip: its jail side opens nothing.
  player_detail::OpenBySide(*this, anim, door_sides, false);
}

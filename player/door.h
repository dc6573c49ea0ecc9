// A plain door: the interaction button opens it through its animator, once; it has no lock.
#pragma once

#include "platform/anim/Animator.h"
#include "player/doorSides.h"
#include "player/interactable.h"

class door : public interactable {
  VESPER_COMPONENT(door, interactable)

 public:
  doorSides door_sides = doorSides::left;
  /// The animator on the door's own object, fetched on the first frame and when opened.
  vesper::Ref<vesper::Animator> anim;

  void OnFirstFrame() override;
  void Interact() override;
  void Use() override;
};

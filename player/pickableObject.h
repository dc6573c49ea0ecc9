// The base of items the player picks up: pressing the interaction button on one binds the use
// button to the item's `Use` and the throw button to its `Throw`.
#pragma once

#include "platform/ui/Button.h"
#include "player/interactable.h"

class pickableObject : public interactable {
  VESPER_COMPONENT(pickableObject, interactable)

 public:
  /// GameManager's Interactionbtn, UseBtn and Throwbtn, fetched on the first frame.
  vesper::Ref<vesper::Button> interactionbtn;
  vesper::Ref<vesper::Button> usebtn;
  vesper::Ref<vesper::Button> throwbtn;

  // Slots after interactable's Interact and Use: the first-frame setup, then Throw.
  void OnFirstFrame() override;
  virtual void Throw();

  void Interact() override;
  void Use() override;
};

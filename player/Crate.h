// A crate: pressing the interaction button only says the axe opens it. The axe hitting it
// reveals and drops its first child, sets "crateBroke" on its animator and hides it 1 s later.
#pragma once

#include <string>

#include "platform/core/Routine.h"
#include "player/interactable.h"

class Crate : public interactable {
  VESPER_COMPONENT(Crate, interactable)

 public:
  void Interact() override;
  void Use() override;
  void OnCollisionEnter(const vesper::Collision& contact) override;

  /// Sets the animator flag `name` (for callbacks bound on the scene).
  void Activate(std::string name);

 private:
  vesper::Routine Break();
  bool broken_ = false;
};

// A key item: held, it is GameManager.CurrentKey, which locks compare with their own key by
// identity. A held key shows only the throw button, which drops it; opening a lock leaves it in
// the hands.
#pragma once

#include "player/PickAbleObjects.h"

class key : public PickAbleObjects {
  VESPER_COMPONENT(key, PickAbleObjects)

 public:
  void OnFirstFrame() override;
  void Use() override;
  void Interact() override;
  void Throw() override;

  /// Frees this object's own body and collider (for callbacks bound on the scene).
  void Unfreeze();
};

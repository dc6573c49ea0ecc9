// The gun: held, the use button fires it. A shot shows the muzzle flash, plays the gun's
// default clip and, when the ray from the main camera finds the nun within 100 units, calls her
// defeat ("NunDie" of her "NunDeath" component, reached by name). It stays in the hands.
#pragma once

#include "player/PickAbleObjects.h"

class Gun : public PickAbleObjects {
  VESPER_COMPONENT(Gun, PickAbleObjects)

 public:
  vesper::ObjectRef muzzleFlash;

  void Interact() override;
  void Use() override;
  void Shoot();
};

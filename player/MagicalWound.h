// The magic item: held, each press of the use button spawns one more copy of its particle
// template at `DUMMY`; the item stays in the hands.
#pragma once

#include "player/PickAbleObjects.h"

class MagicalWound : public PickAbleObjects {
  VESPER_COMPONENT(MagicalWound, PickAbleObjects)

 public:
  /// The effect copied on each use: particles (a hidden template; the copies are shown).
  vesper::ObjectRef partical;
  /// The copy spawned last.
  vesper::ObjectRef CloneParticle;
  /// Where the copies appear.
  vesper::ObjectRef DUMMY;

  void Use() override;
  void Interact() override;
};

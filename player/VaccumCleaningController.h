// A decal that fades away: each 0.1 s step takes 25 from the budget and 0.1 from the alpha of
// the decal's own material; the step that takes the budget below 0 hides the decal.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Routine.h"

class VaccumCleaningController : public vesper::Component {
  VESPER_COMPONENT(VaccumCleaningController, vesper::Component)

 public:
  int maxcleaningval = 255;

  void DestroyDecals();

 private:
  vesper::Routine Fade();
};

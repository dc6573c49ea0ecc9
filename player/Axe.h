// The axe: a plain item whose object is tagged "Axe"; crates and breakable walls react to it
// hitting them when thrown.
#pragma once

#include "player/PickAbleObjects.h"

class Axe : public PickAbleObjects {
  VESPER_COMPONENT(Axe, PickAbleObjects)
};

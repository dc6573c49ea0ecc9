// The chainsaw: a key for the barred door. Dropping it also takes the cut button and the cut
// progress bar off the screen.
#pragma once

#include "player/key.h"

class ChainSaw : public key {
  VESPER_COMPONENT(ChainSaw, key)

 public:
  void Throw() override;
};

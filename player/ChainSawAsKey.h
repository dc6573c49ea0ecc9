// A key of its own kind, for locks configured to expect it; it behaves as any key.
#pragma once

#include "player/key.h"

class ChainSawAsKey : public key {
  VESPER_COMPONENT(ChainSawAsKey, key)
};

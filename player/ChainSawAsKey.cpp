/*
 * Reflects nothing, as this key adds no fields or operations.
 */
#include "player/ChainSawAsKey.h"

void ChainSawAsKey::Reflect(vesper::ComponentType&) {}

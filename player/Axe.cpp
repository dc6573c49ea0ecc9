/*
 * Reflects nothing, as the axe adds no fields or operations.
 */
#include "player/Axe.h"

void Axe::Reflect(vesper::ComponentType&) {}

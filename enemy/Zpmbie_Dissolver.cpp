/*
 * Reflects an empty type, with nothing to set or bind.
 */
#include "enemy/Zpmbie_Dissolver.h"

void Zpmbie_Dissolver::Reflect(vesper::ComponentType&) {}

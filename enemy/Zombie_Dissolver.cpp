/*
 * Reflects no fields or operations, so scenes can only attach it.
 */
#include "enemy/Zombie_Dissolver.h"

void Zombie_Dissolver::Reflect(vesper::ComponentType&) {}

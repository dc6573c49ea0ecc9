// Collider_Activator has no behaviour; this file holds its declaration.
#include "gameplay/Collider_Activator.h"

#include "platform/core/Registry.h"

void Collider_Activator::Reflect(vesper::ComponentType&) {}

/*
 * Gives the marker component a reflection hook that adds no fields or operations.
 */
#include "ads/Adss.h"

#include "platform/core/Registry.h"

void Adss::Reflect(vesper::ComponentType&) {}

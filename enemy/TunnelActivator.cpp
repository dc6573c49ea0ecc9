/*
 * Reflects nothing, so scenes can set or bind nothing here.
 */
#include "enemy/TunnelActivator.h"

void TunnelActivator::Reflect(vesper::ComponentType&) {}

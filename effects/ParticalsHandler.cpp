/*
 * Passes the given state straight to the particle object's active flag; with no object set, the
 * Require check ends the call.
 */
#include "effects/ParticalsHandler.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

using namespace vesper;

void ParticalsHandler::Reflect(ComponentType& t) {
  t.Field("Particles", &ParticalsHandler::Particles).Required().Op("ParticleState", &ParticalsHandler::ParticleState);
}

void ParticalsHandler::ParticleState(bool state) {
  if (Require(Particles, "Particles")) Particles->SetActive(state);
}

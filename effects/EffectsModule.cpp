/*
 * Hands the six effect component types to the registry in one call; a new effect must join this
 * list to be registered with them.
 */
#include "effects/EffectsModule.h"

#include "effects/DestroyAfterTimeParticle.h"
#include "effects/LightFlicker.h"
#include "effects/ParitcleMoving.h"
#include "effects/ParticalsHandler.h"
#include "effects/WheelsRotator.h"
#include "effects/moveAnimation.h"
#include "platform/core/Registry.h"

void RegisterEffectsModule() {
  vesper::RegisterTypes<LightFlicker, ParitcleMoving, ParticalsHandler, DestroyAfterTimeParticle, WheelsRotator,
                        moveAnimation>();
}

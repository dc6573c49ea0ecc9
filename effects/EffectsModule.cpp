#include "effects/EffectsModule.h"

#include "effects/DestroyAfterTimeParticle.h"
#include "effects/LightFlicker.h"
#include "effects/ParitcleMoving.h"
#include "effects/ParticalsHandler.h"
#include "effects/WheelsRotator.h"
#include "effects/moveAnimation.h"
#include "platform/core/Registry.h"
#include "platform/render/ParticleSystem.h"

using vesper::Registry;

void RegisterEffectsModule() {
  Registry& r = Registry::Instance();
  r.Register<LightFlicker>("LightFlicker")
      .Field("lightElement", &LightFlicker::lightElement)
      .Field("flickerDelay", &LightFlicker::flickerDelay)
      .Field("lightMaxIntesity", &LightFlicker::lightMaxIntesity)
      .Field("lightParticle", &LightFlicker::lightParticle)
      .Field("onColor", &LightFlicker::onColor)
      .Field("offColor", &LightFlicker::offColor);
  r.Register<ParitcleMoving>("ParitcleMoving").Field("speed", &ParitcleMoving::speed);
  r.Register<ParticalsHandler>("ParticalsHandler")
      .Field("Particles", &ParticalsHandler::Particles)
      .Op("ParticleState", &ParticalsHandler::ParticleState);
  r.Register<DestroyAfterTimeParticle>("DestroyAfterTimeParticle")
      .Field("timeToDestroy", &DestroyAfterTimeParticle::timeToDestroy)
      .Op("disableParticle", &DestroyAfterTimeParticle::disableParticle);
  r.Register<WheelsRotator>("WheelsRotator").Field("car", &WheelsRotator::car).Field("speed", &WheelsRotator::speed);
  r.Register<moveAnimation>("moveAnimation");
}

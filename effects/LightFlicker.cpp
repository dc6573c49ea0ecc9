/*
 * Draws one random integer per frame and turns two of its values into switch calls, so the lamp
 * holds its last state in between. The light and its glow are set separately, and either one still
 * follows when the other is absent.
 */
#include "effects/LightFlicker.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"

using namespace vesper;

void LightFlicker::Reflect(ComponentType& t) {
  t.Field("lightElement", &LightFlicker::lightElement)
      .Required()
      .Field("flickerDelay", &LightFlicker::flickerDelay)
      .Field("lightMaxIntesity", &LightFlicker::lightMaxIntesity)
      .Field("lightParticle", &LightFlicker::lightParticle)
      .Field("onColor", &LightFlicker::onColor)
      .Field("offColor", &LightFlicker::offColor);
}

void LightFlicker::OnFrame() {
  // With flickerDelay 5 the draw is 0 to 4, so off and on each come up one frame in five on
  // average. A delay of 2 draws only 0 or 1, which can switch the lamp off but not on.
  lightRandom = world().random().Range(0, flickerDelay);
  if (lightRandom == 1) Switch(false);
  if (lightRandom == 2) Switch(true);
}

void LightFlicker::Switch(bool on) {
  if (!Require(lightElement, "lightElement")) {
    // Nothing to switch; the glow still follows below.
  } else if (Light* light = lightElement->GetComponent<Light>()) {
    light->intensity = on ? lightMaxIntesity : 0;
  } else if (!reported_) {
    reported_ = true;
    Log::Error("LightFlicker \"%s\": \"lightElement\" has no Light", object().Path().c_str());
  }
  // The glow is optional: a bare light flickers just the same.
  if (ParticleSystem* glow = lightParticle.Get()) glow->startColor = on ? onColor : offColor;
}

#include "effects/LightFlicker.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"

using namespace vesper;

void LightFlicker::OnFrame() {
  lightRandom = world().random().Range(0, flickerDelay);
  if (lightRandom == 1) Switch(false);
  if (lightRandom == 2) Switch(true);
}

void LightFlicker::Switch(bool on) {
  SceneObject* element = lightElement.Get();
  Light* light = element ? element->GetComponent<Light>() : nullptr;
  if (light) {
    light->intensity = on ? lightMaxIntesity : 0;
  } else if (!reported_) {
    reported_ = true;
    Log::Error("LightFlicker on \"%s\": \"lightElement\" %s", object().Path().c_str(),
               element ? "has no Light" : "is not set");
  }
  // The glow is optional: a bare light flickers just the same.
  if (ParticleSystem* glow = lightParticle.Get()) glow->startColor = on ? onColor : offColor;
}

// A lamp that flickers: every frame it draws a number below `flickerDelay`; a 1 switches the
// light off and dims its glow particles, a 2 switches it back on, anything else leaves it be.
// A larger `flickerDelay` therefore means a steadier lamp.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace vesper {
class ParticleSystem;
}

class LightFlicker : public vesper::Component {
  VESPER_COMPONENT(LightFlicker, vesper::Component)

 public:
  vesper::ObjectRef lightElement;                     ///< carries the Light that flickers
  int flickerDelay = 5;                               ///< upper bound (excluded) of the draw
  float lightMaxIntesity = 5;                         ///< intensity while on
  vesper::Ref<vesper::ParticleSystem> lightParticle;  ///< its start colour follows the light
  vesper::Color onColor{1, 1, 128 / 255.f, 1};
  vesper::Color offColor{23 / 255.f, 20 / 255.f, 10 / 255.f, 1};

  void OnFrame() override;

  /// The draw of the latest frame (0 before the first).
  int lastDraw() const { return lightRandom; }

 private:
  void Switch(bool on);

  int lightRandom = 0;
  bool reported_ = false;  // a missing light is logged once, not every frame
};

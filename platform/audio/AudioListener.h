// The ears of the scene: 3D sound sources (spatialBlend above 0) are attenuated by their distance
// to this object and panned by which side of its right axis they are on. Put one on the main
// camera. Several may exist (the player's camera, a ragdoll's eye): the most recently enabled one
// that is still shown is heard from, so hiding the player's camera hands over to the next.
#pragma once

#include "platform/core/Component.h"

namespace vesper {

class AudioListener : public Component {
  VESPER_COMPONENT(AudioListener, Component)

 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace vesper

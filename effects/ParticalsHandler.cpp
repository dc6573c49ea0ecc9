#include "effects/ParticalsHandler.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

using namespace vesper;

void ParticalsHandler::ParticleState(bool state) {
  if (SceneObject* p = Particles.Get()) {
    p->SetActive(state);
    return;
  }
  Log::Error("ParticalsHandler on \"%s\": \"Particles\" is not set", object().Path().c_str());
}

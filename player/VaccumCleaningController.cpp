/*
 * Spends an integer budget in timed steps, fading the material along the way.
 */
#include "player/VaccumCleaningController.h"

#include "platform/render/MeshRenderer.h"

using namespace vesper;

void VaccumCleaningController::Reflect(ComponentType& t) {
  t.Field("maxcleaningval", &VaccumCleaningController::maxcleaningval)
      .Op("DestroyDecals", &VaccumCleaningController::DestroyDecals);
}

void VaccumCleaningController::DestroyDecals() { StartRoutine(Fade()); }

Routine VaccumCleaningController::Fade() {
  // From 255, ten steps leave 5 and the eleventh gives -20, so the decal is hidden about 1 s after
  // the fade starts.
  while (maxcleaningval >= 0) {
    maxcleaningval -= 25;
    if (auto* renderer = GetComponent<MeshRenderer>())
      if (Material* m = renderer->material()) m->color.a -= 0.1f;
    if (maxcleaningval < 0) object().SetActive(false);
    co_await WaitSeconds{0.1f};
  }
}

/*
 * Showing the object schedules its hiding by operation name, so the string registered in Reflect
 * and the one passed in OnEnable must match.
 */
#include "effects/DestroyAfterTimeParticle.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

void DestroyAfterTimeParticle::Reflect(vesper::ComponentType& t) {
  t.Field("timeToDestroy", &DestroyAfterTimeParticle::timeToDestroy)
      .Op("disableParticle", &DestroyAfterTimeParticle::disableParticle);
}

void DestroyAfterTimeParticle::OnEnable() { Invoke("disableParticle", 0.05f); }

void DestroyAfterTimeParticle::disableParticle() { object().SetActive(false); }

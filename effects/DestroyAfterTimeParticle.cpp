#include "effects/DestroyAfterTimeParticle.h"

#include "platform/core/SceneObject.h"

void DestroyAfterTimeParticle::OnEnable() { Invoke("disableParticle", 0.05f); }

void DestroyAfterTimeParticle::disableParticle() { object().SetActive(false); }

#include "player/wallDestruction.h"

#include "platform/physics/Physics.h"
#include "player/PlayerShared.h"

using namespace vesper;

void wallDestruction::Reflect(ComponentType&) {}

void wallDestruction::OnCollisionEnter(const Collision& contact) {
  SceneObject* other = contact.object.Get();
  if (!other || !other->CompareTag("Axe")) return;
  GameManager* gm = player_detail::Manager(*this);
  if (!gm) return;
  gm->dest += 1;
  if (gm->dest > gm->maxdest) {
    gm->dest = 0;
    object().SetActive(false);
  }
}

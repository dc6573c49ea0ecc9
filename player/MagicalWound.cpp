/*
 * An item whose use spawns something instead of throwing it: Interact runs the inherited pick-up
 * and adds its own button image, and Use places a fresh copy.
 */
#include "player/MagicalWound.h"

#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "player/PlayerShared.h"

using namespace vesper;

void MagicalWound::Reflect(ComponentType& t) {
  t.Field("partical", &MagicalWound::partical)
      .Required()
      .Field("CloneParticle", &MagicalWound::CloneParticle)
      .Field("DUMMY", &MagicalWound::DUMMY)
      .Required();
}

void MagicalWound::Interact() {
  if (!PickUp()) return;
  GameManager* gm = GameManager::instance.Get();
  // PickUp has just put the throw sprite on this button, so the spell sprite has to be set after
  // it.
  if (Button* b = useBtn.Get(); b && gm)
    if (auto* image = b->GetComponent<Image>()) image->SetSprite(gm->MagicSpellSprite);
}

void MagicalWound::Use() {
  if (!Require(partical, "partical") || !Require(DUMMY, "DUMMY")) return;
  SceneObject& copy = world().Instantiate(*partical);
  copy.transform().SetPositionAndRotation(DUMMY->transform().position(), Quat{});
  copy.SetActive(true);
  CloneParticle = copy.ref();
}

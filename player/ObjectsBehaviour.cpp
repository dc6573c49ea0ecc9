/*
 * Moves one object to the world pose of the player's hands on request, and offers that and three
 * empty methods as operations that scene data can name.
 */
#include "player/ObjectsBehaviour.h"

#include "player/PlayerShared.h"

using namespace vesper;

void ObjectsBehaviour::Reflect(ComponentType& t) {
  t.Field("PickObject", &ObjectsBehaviour::PickObject)
      .Required()
      .Field("sentence", &ObjectsBehaviour::sentence)
      .Field("PickableObject", &ObjectsBehaviour::PickableObject)
      .Op("PickObjects", &ObjectsBehaviour::PickObjects)
      .Op("ThrowObjects", &ObjectsBehaviour::ThrowObjects)
      .Op("AttackObjects", &ObjectsBehaviour::AttackObjects)
      .Op("ShowUI", &ObjectsBehaviour::ShowUI);
}

void ObjectsBehaviour::PickObjects() {
  GameManager* gm = player_detail::Manager(*this);
  if (!gm || !Require(PickObject, "PickObject") || !gm->Require(gm->playerHands, "playerHands")) return;
  const Transform& hands = gm->playerHands->transform();
  // Copies the pose once without parenting, so the object does not follow the hands afterwards.
  PickObject->transform().SetPositionAndRotation(hands.position(), hands.rotation());
}

// Does nothing, yet Reflect registers it by name.
void ObjectsBehaviour::ThrowObjects() {}

void ObjectsBehaviour::AttackObjects() {}

void ObjectsBehaviour::ShowUI(ObjectRef) {}

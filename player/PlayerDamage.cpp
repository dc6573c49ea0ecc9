/*
 * Runs the kill in two parts: `playerDie` gives the immediate effects, then starts `Death`, which
 * swaps the bodies and, after the wait, ends the game. The two objects it swaps come from the
 * GameManager on the first frame. A missing piece costs its own step, and the rest of the sequence
 * still runs.
 */
#include "player/PlayerDamage.h"

#include "platform/audio/SoundSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"
#include "player/PlayerShared.h"

using namespace vesper;

void PlayerDamage::Reflect(ComponentType& t) {
  t.Field("ragDollActive", &PlayerDamage::ragDollActive)
      .Field("ragDoll", &PlayerDamage::ragDoll)
      .Field("player", &PlayerDamage::player)
      .Field("bloodImages", &PlayerDamage::bloodImages)
      .Required()
      .Field("bloodImage", &PlayerDamage::bloodImage)
      .Required()
      .Op("playerDie", &PlayerDamage::playerDie);
}

void PlayerDamage::OnFirstFrame() {
  if (GameManager* gm = player_detail::Manager(*this)) {
    ragDoll = gm->PlayerRagdoll;
    player = gm->Player;
  }
}

void PlayerDamage::playerDie() {
  if (auto* hit = GetComponent<SoundSource>()) hit->Play();
  if (player)
    if (auto* body = player->GetComponent<RigidBody>()) body->isKinematic = true;
  // The upper bound is exclusive, so r is 1 or 2 and `bloodImages` needs three entries for both
  // draws to find a picture; with two, r = 2 logs the error and the image is shown with the sprite
  // it had.
  const int r = world().random().Range(1, 3);
  if (Require(bloodImage, "bloodImage")) {
    bloodImage->color = Color::White();
    if (size_t(r) < bloodImages.size())
      bloodImage->SetSprite(bloodImages[size_t(r)]);
    else
      Log::Error("PlayerDamage \"%s\": \"bloodImages\" has %zu entries; entry %d is the one drawn",
                 object().Path().c_str(), bloodImages.size(), r);
    bloodImage->object().SetActive(true);
  }
  if (GameManager* gm = player_detail::Manager(*this); gm && gm->Require(gm->warningText, "warningText"))
    gm->warningText->SetText("Killed by nun");
  StartRoutine(Death());
}

Routine PlayerDamage::Death() {
  // `ragDollActive` drops to false after the swap, so a second death skips it but still waits and
  // ends the game.
  if (ragDollActive && Require(ragDoll, "ragDoll") && Require(player, "player")) {
    const Transform& body = player->transform();
    ragDoll->transform().SetPositionAndRotation(body.position(), body.rotation());
    ragDoll->SetActive(true);
    if (Transform* face = transform().GetChild(2))
      ragDoll->transform().LookAt(face->position());
    else
      Log::Error("PlayerDamage \"%s\": it has no third child for the ragdoll to face", object().Path().c_str());
    ragDollActive = false;
    player->SetActive(false);
  }
  co_await WaitSeconds{2};
  if (GameManager* gm = player_detail::Manager(*this)) gm->GameOver();
}

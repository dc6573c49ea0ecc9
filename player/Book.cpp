/*
 * Runs the ordinary pickup and, only if it succeeds, writes the hint on the warning line.
 */
#include "player/Book.h"

#include "player/PlayerShared.h"

void Book::Reflect(vesper::ComponentType&) {}

void Book::Interact() {
  if (!PickUp()) return;
  GameManager* gm = GameManager::instance.Get();
  if (gm && gm->Require(gm->warningText, "warningText"))
    gm->warningText->SetText("Throw it towards the music box to get the key");
}

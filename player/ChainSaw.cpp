/*
 * Lets the ordinary key drop run first, then hides the cut controls and offers the conditional
 * event.
 */
#include "player/ChainSaw.h"

#include "player/PlayerShared.h"

using player_detail::ShowObject;

void ChainSaw::Reflect(vesper::ComponentType&) {}

void ChainSaw::Throw() {
  key::Throw();
  GameManager* gm = player_detail::Manager(*this);
  if (!gm) return;
  ShowObject(gm->CutBtn, false);
  ShowObject(gm->ChainSawSlider, false);
  interacted = false;
  OfferConditionalEvent(*gm);
}

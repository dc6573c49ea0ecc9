#include "player/playerControls.h"

void playerControls::Reflect(vesper::ComponentType& t) {
  t.Field("btnActive", &playerControls::btnActive)
      .Field("alreadyacive", &playerControls::alreadyacive)
      .Field("doorOpened", &playerControls::doorOpened)
      .Field("activethrow", &playerControls::activethrow)
      .Field("buttonsAnimator", &playerControls::buttonsAnimator)
      .Field("level", &playerControls::level);
}

void playerControls::OnFirstFrame() {
  btnActive = false;
  alreadyacive = false;
  doorOpened = false;
}

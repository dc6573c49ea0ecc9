/*
 * Runs the cut in stages: Use checks the key and shows the cut button, AxeButtonDown adds progress
 * and mirrors it on the slider, and PerformAction drops the bars. Use must come first, since it is
 * what fetches the button from the game manager.
 */
#include "player/AxeDoor.h"

#include "platform/anim/Animation.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "player/PlayerShared.h"

using namespace vesper;
using player_detail::ShowObject;

void AxeDoor::Reflect(ComponentType& t) {
  t.Field("TimeToOpen", &AxeDoor::TimeToOpen)
      .Field("Current_Time", &AxeDoor::Current_Time)
      .Field("btn", &AxeDoor::btn)
      .Field("slider", &AxeDoor::slider)
      .Required()
      .Op("AxeButtonDown", &AxeDoor::AxeButtonDown)
      .Op("PerformAction", &AxeDoor::PerformAction);
}

void AxeDoor::OnFirstFrame() {
  MainDoor::OnFirstFrame();
  if (!Require(slider, "slider")) return;
  slider->maxValue = TimeToOpen;
  slider->SetValue(0);
}

void AxeDoor::Use() {
  GameManager* gm = player_detail::Manager(*this);
  if (!gm) return;
  if (!KeyMatches(*gm)) {
    Refuse(*gm, "You need the chainsaw to open this door. It cannot open with the key");
    return;
  }
  btn = gm->CutBtn;
  ShowObject(btn, true);
  // Kept on offer, so the ray goes on binding the bar while the player cuts.
  interacted = false;
  if (gm->Require(gm->infoText, "infoText")) gm->infoText->SetText("Keep pressing Chainsaw button to cut the bar");
}

void AxeDoor::AxeButtonDown() {
  GameManager* gm = player_detail::Manager(*this);
  if (!gm) return;
  key* held = gm->CurrentKey.Get();
  if (!held) return;
  if (auto* saw = held->GetComponent<Animator>()) saw->SetBool("ChainSawOn", true);
  // Once the interaction button is gone the cut button goes too, and this press adds nothing.
  if (!player_detail::Shown(gm->Interactionbtn)) {
    ShowObject(btn, false);
    interacted = false;
    return;
  }
  if (Current_Time < TimeToOpen) {
    // With TimeToOpen 1 and a 0.02 s frame each press adds 0.27, so the fourth reaches 1.08 and
    // the fifth opens the door.
    Current_Time += world().time().deltaTime + 0.25f;
    if (Require(slider, "slider")) slider->SetValue(Current_Time);
    return;
  }
  ShowObject(slider, false);
  PerformAction();
  ShowObject(btn, false);
  if (gm->Require(gm->infoText, "infoText")) gm->infoText->SetText("");
}

void AxeDoor::PerformAction() {
  // The search starts at the grandparent, so an Animation on the direct parent is not considered.
  Transform* up = transform().parent();
  up = up ? up->parent() : nullptr;
  Animation* bars = nullptr;
  for (; up && !bars; up = up->parent()) bars = up->object().GetComponent<Animation>();
  if (Require(bars != nullptr, "Animation on an ancestor")) {
    bars->wrapMode = AnimationWrapMode::Once;
    bars->Play();
  }
  // Done even when no Animation was found, so the collider is switched off either way.
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
}

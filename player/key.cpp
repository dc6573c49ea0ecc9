#include "player/key.h"

#include "gameplay/ConditionalTriggerEvents.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Text.h"
#include "player/PlayerShared.h"

using namespace vesper;
using player_detail::ShowObject;

void key::Reflect(ComponentType& t) { t.Op("Unfreeze", &key::Unfreeze); }

void key::OnFirstFrame() { PickAbleObjects::OnFirstFrame(); }

void key::Interact() {
  GameManager* gm = player_detail::Manager(*this);
  if (!gm || !CanPick(*gm) || !PickUp()) return;
  interacted = true;
  gm->CurrentKey = this;
  ShowObject(glow, false);
  ShowObject(usebtn, false);
  if (auto* events = GetComponent<ConditionalTriggerEvents>()) events->OnEvent();
}

void key::Use() {
  Button* b = useBtn.Get();
  if (!b || b->transform().childCount() == 0) return;
  if (auto* label = b->transform().GetChild(0)->object().GetComponent<Text>()) label->SetText("Throw");
}

void key::Throw() {
  PickAbleObjects::Throw();
  interacted = false;
  ShowObject(glow, true);
  if (GameManager* gm = player_detail::Manager(*this)) gm->CurrentKey = nullptr;
}

void key::Unfreeze() {
  if (auto* body = GetComponent<RigidBody>()) {
    body->constraints = RigidbodyConstraints::None;
    body->isKinematic = false;
    body->useGravity = true;
  }
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(true);
  interacted = false;
}

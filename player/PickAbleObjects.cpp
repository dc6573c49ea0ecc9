/*
 * Moves an item between lying free and being held. PickUp is the gated way in: it runs CanPick,
 * the base Interact and then Pick, which freezes the body, hangs the object under the hands and
 * applies its pose. Throw undoes those steps, and Use adds a push after it. The child count of the
 * hands is the shared sign that they are full, while PickableObject and object_rb tell Throw what
 * to release.
 */
#include "player/PickAbleObjects.h"

#include "gameplay/ConditionalTriggerEvents.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/PlayerShared.h"
#include "player/cameraMove.h"
#include "player/key.h"

using namespace vesper;
using player_detail::ShowObject;

namespace {
// An impulse, not a speed: a body of mass 2 gains 5 / 2 = 2.5 units a second.
constexpr float kThrowImpulse = 5;
const char* const kOneAtATime = "You can pick only one object at a time";
}  // namespace

void PickAbleObjects::Reflect(ComponentType& t) {
  t.Field("position", &PickAbleObjects::position)
      .Field("rotation", &PickAbleObjects::rotation)
      .Field("parent", &PickAbleObjects::parent)
      .Required()
      .Field("useBtn", &PickAbleObjects::useBtn)
      .Field("object_rb", &PickAbleObjects::object_rb)
      .Field("glow", &PickAbleObjects::glow)
      .Required()
      .Op("Pick", &PickAbleObjects::Pick);
}

void PickAbleObjects::OnFirstFrame() {
  pickableObject::OnFirstFrame();
  if (GameManager* gm = GameManager::instance.Get()) useBtn = gm->UseBtn;
}

bool PickAbleObjects::CanPick(GameManager& gm) {
  if (!Require(parent, "parent")) return false;
  // Both tests count: a held key is recorded in CurrentKey, whereas another item shows up as a
  // child of the hands.
  if (!gm.CurrentKey && parent->transform().childCount() == 0) return true;
  if (gm.Require(gm.infoText, "infoText")) gm.infoText->SetText(kOneAtATime);
  return false;
}

bool PickAbleObjects::PickUp() {
  GameManager* gm = player_detail::Manager(*this);
  if (!gm || !CanPick(*gm)) return false;
  pickableObject::Interact();
  Pick();
  if (Button* b = useBtn.Get())
    if (auto* image = b->GetComponent<Image>()) image->SetSprite(gm->throwsprite);
  interacted = true;
  return true;
}

void PickAbleObjects::Interact() { PickUp(); }

void PickAbleObjects::OfferConditionalEvent(const GameManager& gm) {
  if (auto* events = GetComponent<ConditionalTriggerEvents>(); events && gm.TaskCompleted) events->OnEvent();
}

void PickAbleObjects::Pick() {
  GameManager* gm = player_detail::Manager(*this);
  // Tested again because Pick is also a registered operation and can run without CanPick; here
  // full hands give no message.
  if (!gm || !Require(parent, "parent") || parent->transform().childCount() > 0) return;
  ShowObject(glow, false);
  Log::Info("Pick Calling");
  SceneObject* held = PickableObject.Get();
  if (!Require(PickableObject, "PickableObject")) return;
  object_rb = held->GetComponent<RigidBody>();
  if (RigidBody* rb = object_rb.Get()) {
    // Frozen, kinematic and free of gravity, so the simulation does not pull the item out of the
    // hands.
    rb->constraints = RigidbodyConstraints::FreezeAll;
    rb->isKinematic = true;
    rb->useGravity = false;
  } else {
    Log::Warning("%s \"%s\": the picked object \"%s\" has no RigidBody", typeName().c_str(), object().Path().c_str(),
                 held->Path().c_str());
  }
  if (auto* box = held->GetComponent<BoxCollider>()) box->SetEnabled(false);
  held->transform().SetParent(&parent->transform());
  if (auto* follow = gm->GetComponent<cameraMove>()) {
    follow->SetEnabled(true);
    follow->currentview = PickableObject;
  }
  // The pose is the one configured on the held object's own item component.
  const PickAbleObjects* pose = held->GetComponent<PickAbleObjects>();
  // A held object without an item component of its own takes this item's pose.
  if (!pose) pose = this;
  // The pose is local to the hands, so it can only be applied once SetParent has run.
  held->transform().SetLocalPosition(pose->position);
  held->transform().SetLocalRotation(Quat::Euler(pose->rotation));
  ShowObject(gm->throwBtn, true);
  Log::Info("%s", gm->TaskCompleted ? "True" : "False");
  if (auto* events = GetComponent<ConditionalTriggerEvents>(); events && gm->TaskCompleted) {
    events->OnEvent();
    Log::Info("%s", gm->TaskCompleted ? "True" : "False");
  }
}

void PickAbleObjects::Use() {
  // Throw comes first because it makes the body dynamic again; an impulse does not move a
  // kinematic or fully constrained body.
  Throw();
  if (auto* body = GetComponent<RigidBody>(); body && parent)
    body->AddImpulse(parent->transform().forward() * kThrowImpulse);
  interacted = false;
}

void PickAbleObjects::Throw() {
  GameManager* gm = player_detail::Manager(*this);
  // The manager is needed only for the camera follow and the throw button, so without it the item
  // is still released.
  if (gm)
    if (auto* follow = gm->GetComponent<cameraMove>()) follow->SetEnabled(false);
  interacted = false;
  pickableObject::Throw();
  if (SceneObject* held = PickableObject.Get()) {
    held->transform().SetParent(nullptr);
    if (auto* box = held->GetComponent<BoxCollider>()) box->SetEnabled(true);
  }
  if (RigidBody* rb = object_rb.Get()) {
    rb->isKinematic = false;
    rb->useGravity = true;
    rb->constraints = RigidbodyConstraints::None;
  }
  if (gm) ShowObject(gm->throwBtn, false);
  ShowObject(glow, true);
}

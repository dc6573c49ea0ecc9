/*
 * Answers the interaction button with a message only, while a collision with an object tagged
 * "Axe" starts the one-time break routine.
 */
#include "player/Crate.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "player/PlayerShared.h"

using namespace vesper;

void Crate::Reflect(ComponentType& t) { t.Op("Activate", &Crate::Activate); }

void Crate::Interact() {
  interacted = true;
  Use();
}

void Crate::Use() {
  const char* message = "This crate contains something.Use axe to open it";
  sentence = message;
  if (GameManager* gm = player_detail::Manager(*this); gm && gm->Require(gm->infoText, "infoText"))
    gm->infoText->SetText(message);
  // Cleared again so the crate can be tried repeatedly.
  interacted = false;
}

void Crate::OnCollisionEnter(const Collision& contact) {
  SceneObject* other = contact.object.Get();
  if (!other || !other->CompareTag("Axe")) return;
  Log::Info("CrateBrake");
  // A second hit while it breaks finds the content gone and changes nothing.
  if (broken_) return;
  // Set before the routine starts, so further hits cannot start a second one.
  broken_ = true;
  StartRoutine(Break());
}

Routine Crate::Break() {
  Transform& t = transform();
  // Only the first child is activated, but the loop below detaches them all. This must precede
  // hiding the crate, or the contents would vanish with it.
  if (t.childCount() > 0) t.GetChild(0)->object().SetActive(true);
  while (t.childCount() > 0) t.GetChild(0)->SetParent(nullptr);
  if (auto* a = GetComponent<Animator>()) a->SetBool("crateBroke", true);
  co_await WaitSeconds{1};
  object().SetActive(false);
  co_await NextFrame{};
}

void Crate::Activate(std::string name) {
  if (auto* a = GetComponent<Animator>(); Require(a != nullptr, "Animator")) a->SetBool(name, true);
}

#include "player/musicBoxPlayAnim.h"

#include "gameplay/ConditionalTriggerEvents.h"
#include "platform/anim/Animation.h"
#include "platform/physics/BoxCollider.h"
#include "player/PlayerShared.h"

using namespace vesper;

void musicBoxPlayAnim::Reflect(ComponentType& t) {
  t.Field("key", &musicBoxPlayAnim::key).Required().Op("PlayOpening", &musicBoxPlayAnim::PlayOpening);
}

void musicBoxPlayAnim::Interact() {
  interacted = true;
  Use();
}

void musicBoxPlayAnim::Use() {
  GameManager* gm = player_detail::Manager(*this);
  if (!gm) return;
  if (!KeyMatches(*gm)) {
    Refuse(*gm, "You need the crobar to open this box");
    return;
  }
  StartRoutine(Opening());
}

void musicBoxPlayAnim::PlayOpening() {
  // A callback may fire again (the book bouncing back into the volume); the box opens once, and
  // not at all once its key has shown.
  if (opening_ || (key && key->activeSelf())) return;
  opening_ = true;
  StartRoutine(Opening());
}

Routine musicBoxPlayAnim::Opening() {
  auto* clips = GetComponent<Animation>();
  if (clips) {
    clips->wrapMode = AnimationWrapMode::Once;
    clips->Play("MusicBox_opening_anim");
  }
  co_await WaitSeconds{3.1f};
  if (clips) clips->Play("MusicBox_looping_anim");
  co_await WaitSeconds{3};
  if (Require(key, "key")) key->SetActive(true);
  if (clips) clips->Play("keyOpening");
  if (auto* events = GetComponent<ConditionalTriggerEvents>()) {
    const GameManager* gm = GameManager::instance.Get();
    if (gm && gm->TaskCompleted) events->OnEvent();
  }
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
}

/*
 * Filters trigger callbacks by the other object's tag, then runs a plain callback list followed by
 * an optional conditional one. Entry does nothing for an unlisted tag, while exit still goes on to
 * hide the GameManager's action button. The two conditional references can be swapped or cleared
 * at run time through the ops registered here.
 */
#include "gameplay/TriggerEvents.h"

#include <algorithm>

#include "gameplay/ConditionalTriggerEvents.h"
#include "gameplay/GameManager.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"

using namespace vesper;

bool TriggerEvents::CheckTags(const Collider& other) const {
  const std::string& tag = other.object().tag();
  // Whole-string, case-sensitive match: "Player" in the list does not admit "player", and an empty
  // list admits nothing.
  return std::find(TriggerTags.begin(), TriggerTags.end(), tag) != TriggerTags.end();
}

void TriggerEvents::OnTriggerEnter(Collider& other) {
  if (!CheckTags(other)) return;
  OnTriggerEnterEvent.Invoke();
  // Read after the list has run, so a callback in that list that sets or clears this reference
  // already affects the current entry.
  if (ConditionalTriggerEvents* c = OnEnterConditionalEvents.Get()) c->OnEvent();
}

void TriggerEvents::OnTriggerExit(Collider& other) {
  if (CheckTags(other)) {
    OnTriggerExitEvent.Invoke();
    if (ConditionalTriggerEvents* c = OnExitConditionalEvents.Get()) c->OnEvent();
  }
  // Whatever was offered on the action button belonged to being inside this volume.
  if (GameManager* gm = GameManager::instance.Get())
    if (Button* b = gm->actionBtn.Get()) b->object().SetActive(false);
}

void TriggerEvents::Reflect(ComponentType& t) {
  t.Field("TriggerTags", &TriggerEvents::TriggerTags)
      .Field("OnTriggerEnterEvent", &TriggerEvents::OnTriggerEnterEvent)
      .Field("OnTriggerExitEvent", &TriggerEvents::OnTriggerExitEvent)
      .Field("OnEnterConditionalEvents", &TriggerEvents::OnEnterConditionalEvents)
      .Field("OnExitConditionalEvents", &TriggerEvents::OnExitConditionalEvents)
      .Op("AddOnEnterConditionalEvent", &TriggerEvents::AddOnEnterConditionalEvent)
      .Op("AddOnExitConditionalEvent", &TriggerEvents::AddOnExitConditionalEvent)
      .Op("RemoveOnEnterConditionalEvent", &TriggerEvents::RemoveOnEnterConditionalEvent)
      .Op("RemoveOnExitConditionalEvent", &TriggerEvents::RemoveOnExitConditionalEvent);
}

/*
 * Passes a call on to the callback list if a game manager exists and its flag is set then;
 * otherwise the call is dropped.
 */
#include "gameplay/ConditionalTriggerEvents.h"

#include "gameplay/GameManager.h"
#include "platform/core/Registry.h"

void ConditionalTriggerEvents::OnEvent() {
  GameManager* gm = GameManager::instance.Get();
  if (gm && gm->TaskCompleted) OnTriggerEvent.Invoke();
}

void ConditionalTriggerEvents::Reflect(vesper::ComponentType& t) {
  t.Field("OnTriggerEvent", &ConditionalTriggerEvents::OnTriggerEvent)
      .Op("OnEvent", &ConditionalTriggerEvents::OnEvent);
}

#include "gameplay/ConditionalTriggerEvents.h"

#include "gameplay/GameManager.h"

void ConditionalTriggerEvents::OnEvent() {
  GameManager* gm = GameManager::instance.Get();
  if (gm && gm->TaskCompleted) OnTriggerEvent.Invoke();
}

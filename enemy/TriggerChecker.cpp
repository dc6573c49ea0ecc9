/*
 * Passes a trigger entry on to the named callback list when the mode and the guidance flag allow
 * it.
 */
#include "enemy/TriggerChecker.h"

#include "gameplay/GameManager.h"
#include "progress/PlayerPrefsManager.h"

using namespace vesper;

void TriggerChecker::Reflect(ComponentType& t) { t.Field("checkEvent", &TriggerChecker::checkEvent).Required(); }

void TriggerChecker::OnTriggerEnter(Collider&) {
  GameManager* gm = GameManager::instance.Get();
  // Tested before Require, so an unset checkEvent is reported only when it would have fired.
  if (PlayerPrefsManager::ModePref() != 1 || !gm || !gm->TaskCompleted) return;
  if (Require(checkEvent, "checkEvent")) checkEvent->OnTriggerEvent.Invoke();
}

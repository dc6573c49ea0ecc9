/*
 * Gives a panel's callback lists two operations without arguments, one acting on the shared
 * GameManager and one on the world's clock.
 */
#include "gameplay/OnPanelActive.h"

#include "gameplay/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

void OnPanelActive::StopControls() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm || !gm->Controls) {
    vesper::Log::Error("OnPanelActive \"%s\": no GameManager Controls to hide", object().Path().c_str());
    return;
  }
  gm->Controls->SetActive(false);
}

// At 0.001, one scaled second takes about 1000 real ones: time creeps, never quite stopping.
void OnPanelActive::StopTime() { world().SetTimeScale(0.001f); }

void OnPanelActive::Reflect(vesper::ComponentType& t) {
  t.Op("StopControls", &OnPanelActive::StopControls).Op("StopTime", &OnPanelActive::StopTime);
}

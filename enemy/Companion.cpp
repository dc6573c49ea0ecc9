/*
 * Reads the player's position once per call and gives it to the navigation agent, so following a
 * moving player takes repeated calls. Without an agent or player it logs an error and sets no
 * destination.
 */
#include "enemy/Companion.h"

#include "gameplay/GameManager.h"
#include "platform/core/Log.h"
#include "platform/nav/NavAgent.h"

using namespace vesper;

void Companion::Reflect(ComponentType& t) { t.Op("CompanionDestination", &Companion::CompanionDestination); }

void Companion::CompanionDestination() {
  GameManager* gm = GameManager::instance.Get();
  NavAgent* agent = GetComponent<NavAgent>();
  if (!agent || !gm || !gm->Player) {
    Log::Error("Companion \"%s\": needs a NavAgent on its object and GameManager.Player", object().Path().c_str());
    return;
  }
  agent->SetDestination(gm->Player->transform().position());
}

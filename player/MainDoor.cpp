/*
 * Opens a door when the held key matches its own. Interact marks the door as in use and calls Use,
 * which compares keys and then either opens through the shared side helper or goes to Refuse.
 * Refuse clears the mark again, and that is what lets Player offer the door for another try.
 */
#include "player/MainDoor.h"

#include "platform/audio/SoundSource.h"
#include "platform/core/Log.h"
#include "player/PlayerShared.h"

using namespace vesper;

void MainDoor::Reflect(ComponentType& t) {
  player_detail::RegisterDoorSides();
  t.Field("door_sides", &MainDoor::door_sides)
      .Field("anim", &MainDoor::anim)
      .Field("MainDoorKey", &MainDoor::MainDoorKey)
      .Required()
      .Field("lockedSound", &MainDoor::lockedSound)
      .Op("Activate", &MainDoor::Activate)
      .Op("ActivateJailDoor", &MainDoor::ActivateJailDoor);
}

void MainDoor::OnFirstFrame() { anim = GetComponent<Animator>(); }

void MainDoor::Interact() {
  // Set before Use, because a refusal inside Use has to clear it; the other order would leave a
  // refused door marked as in use.
  interacted = true;
  Use();
}

bool MainDoor::KeyMatches(const GameManager& gm) {
  // A key that was destroyed compares as no key, as an unset one does, so the lock still opens
  // with empty hands rather than never again; that is worth one line in the log.
  if (!MainDoorKey.id().IsNone() && !MainDoorKey && !reportedLostKey_) {
    reportedLostKey_ = true;
    Log::Warning("%s \"%s\": its key \"MainDoorKey\" was destroyed; it now opens with empty hands", typeName().c_str(),
                 object().Path().c_str());
  }
  // With no key set and none held, both sides are null and match. With no key set but some key in
  // the hands they differ, so the door refuses.
  return MainDoorKey.Get() == gm.CurrentKey.Get();
}

void MainDoor::Refuse(GameManager& gm, const char* message) {
  sentence = message;
  if (gm.Require(gm.infoText, "infoText")) gm.infoText->SetText(message);
  interacted = false;
  if (lockedSound.empty()) return;
  if (auto* s = GetComponent<SoundSource>()) s->PlayOneShot(lockedSound);
}

void MainDoor::Use() {
  GameManager* gm = player_detail::Manager(*this);
  if (!gm) return;
  if (!KeyMatches(*gm)) {
    Refuse(*gm, "You need the key to open this door");
    return;
  }
  anim = GetComponent<Animator>();
  player_detail::OpenBySide(*this, anim, door_sides, true);
}

void MainDoor::Activate(std::string name) {
  if (Require(anim, "anim")) anim->SetBool(name, true);
}

// Skips the key comparison and passes the jail side whatever door_sides says.
void MainDoor::ActivateJailDoor() { player_detail::OpenBySide(*this, anim, doorSides::jailDoor, true); }

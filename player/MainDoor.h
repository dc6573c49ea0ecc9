// A locked door: it opens when the held key (GameManager.CurrentKey) is its own key, compared
// by identity, and leaves the key in the hands. Otherwise it refuses and stays on offer, and
// rattles: `lockedSound` plays once on the sound source of its own object, when it has both.
#pragma once

#include "platform/anim/Animator.h"
#include "platform/audio/SoundClip.h"
#include "platform/core/Asset.h"
#include "player/doorSides.h"
#include "player/interactable.h"
#include "player/key.h"

class MainDoor : public interactable {
  VESPER_COMPONENT(MainDoor, interactable)

 public:
  doorSides door_sides = doorSides::left;
  vesper::Ref<vesper::Animator> anim;
  /// The key that opens this lock; none opens it with empty hands.
  vesper::Ref<key> MainDoorKey;
  vesper::Asset<vesper::SoundClip> lockedSound;  ///< optional

  void OnFirstFrame() override;
  void Interact() override;
  void Use() override;

  /// Sets the animator flag `name` (for callbacks bound on the scene).
  void Activate(std::string name);
  void ActivateJailDoor();

 protected:
  /// Whether the held key is this lock's key.
  bool KeyMatches(const GameManager& gm);
  /// Writes `message` to `sentence` and the info line and puts the lock back on offer.
  void Refuse(GameManager& gm, const char* message);

 private:
  bool reportedLostKey_ = false;
};

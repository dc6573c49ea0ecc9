// An item that goes into the player's hands: picking freezes it under the hands transform at a
// pose of its own; the use button throws it, the throw button drops it. One item at a time, and
// none while a key is held.
#pragma once

#include "platform/core/Math.h"
#include "platform/physics/RigidBody.h"
#include "player/pickableObject.h"

class GameManager;

class PickAbleObjects : public pickableObject {
  VESPER_COMPONENT(PickAbleObjects, pickableObject)

 public:
  /// Local pose inside the hands (Euler degrees for the rotation).
  vesper::Vec3 position;
  vesper::Vec3 rotation;
  /// The hands transform; the hands are full while it has a child.
  vesper::ObjectRef parent;
  /// GameManager.UseBtn, fetched on the first frame; its image shows what use does.
  vesper::Ref<vesper::Button> useBtn;
  /// The held object's body, taken when picked.
  vesper::Ref<vesper::RigidBody> object_rb;
  /// Shown while the item lies free, hidden while held.
  vesper::ObjectRef glow;

  void OnFirstFrame() override;
  void Interact() override;
  /// Throws: drops the item, then pushes it along the hands' forward axis.
  void Use() override;
  /// Drops the item where the hands hold it.
  void Throw() override;

  void Pick();

 protected:
  /// The pick gate: false, with "You can pick only one object at a time" on the info line,
  /// while a key is held or the hands are full.
  bool CanPick(GameManager& gm);
  /// This class's Interact; true for a successful pick, after which subclasses add their steps.
  bool PickUp();
  /// Calls OnEvent of this object's ConditionalTriggerEvents while the guidance flag is on.
  void OfferConditionalEvent(const GameManager& gm);
};

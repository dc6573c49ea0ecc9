// Glides the player's body toward `target` every physics step while enabled, and switches
// itself off once the body is within 1 unit of it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class PlayerLerp : public vesper::Component {
  VESPER_COMPONENT(PlayerLerp, vesper::Component)

 public:
  /// GameManager.Player, fetched on the first frame.
  vesper::ObjectRef player;
  vesper::ObjectRef target;

  void OnFirstFrame() override;
  void OnPhysicsStep() override;
};

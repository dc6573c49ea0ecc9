// The nun's kill, on the nun: `playerDie` plays the hit sound, stops the body, covers the screen
// with blood picture 1 or 2, writes "Killed by nun", swaps the body for the ragdoll facing the
// nun's third child (once per life), and shows the lose panel 2 s of game time later.
#pragma once

#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Routine.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

class PlayerDamage : public vesper::Component {
  VESPER_COMPONENT(PlayerDamage, vesper::Component)

 public:
  /// True until the ragdoll has replaced the body.
  bool ragDollActive = true;
  /// GameManager.PlayerRagdoll and GameManager.Player, fetched on the first frame.
  vesper::ObjectRef ragDoll;
  vesper::ObjectRef player;
  /// Blood pictures; entries 1 and 2 are used.
  std::vector<vesper::Asset<vesper::Sprite>> bloodImages;
  vesper::Ref<vesper::Image> bloodImage;

  void OnFirstFrame() override;
  void playerDie();

 private:
  vesper::Routine Death();
};

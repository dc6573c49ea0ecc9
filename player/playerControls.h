// Button-state flags of the control layer, kept for scene data: only the first frame clears
// three of them, and nothing else reads or writes them.
#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class playerControls : public vesper::Component {
  VESPER_COMPONENT(playerControls, vesper::Component)

 public:
  bool btnActive = false;
  bool alreadyacive = false;
  bool doorOpened = false;
  bool activethrow = false;
  vesper::Ref<vesper::Animator> buttonsAnimator;
  int level = 0;

  void OnFirstFrame() override;
};

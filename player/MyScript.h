// Feeds the first-person body controller every frame: the touch field's drag as look input and
// the joystick's direction as move input.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/packages/FirstPersonController.h"
#include "platform/packages/FixedJoystick.h"
#include "player/FixedTouchField.h"

class MyScript : public vesper::Component {
  VESPER_COMPONENT(MyScript, vesper::Component)

 public:
  vesper::Ref<FixedTouchField> TouchField;
  vesper::Ref<vesper::FixedJoystick> MoveJoystick;
  /// The controller on this object, fetched on the first frame.
  vesper::Ref<vesper::FirstPersonController> FPS;

  void OnFirstFrame() override;
  void OnFrame() override;
};

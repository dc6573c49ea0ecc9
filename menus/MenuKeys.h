// Keys for a menu screen: the arrows and Tab move a focus over the shown, interactable buttons
// and sliders under this object in scene order, Return ("Submit") presses the focused button,
// left and right move a focused slider a step, and Escape ("Cancel") or Backspace presses the
// first shown entry of `back`. The focused control is drawn a little larger. Touch and mouse
// need nothing of this: the controls take them.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vesper {
class Button;
class Selectable;
}  // namespace vesper

class MenuKeys : public vesper::Component {
  VESPER_COMPONENT(MenuKeys, vesper::Component)

 public:
  static constexpr float kFocusScale = 1.08f;
  /// A key press moves a focused slider by this fraction of its range (1 when whole numbers).
  static constexpr float kSliderSteps = 20;

  /// Escape presses the first of these that is shown and interactable (a dialog's No before
  /// the screen's Back); none: Escape does nothing on this screen.
  std::vector<vesper::Ref<vesper::Button>> back;
  /// Dialogs over the screen: while one is shown the focus moves only among its buttons (the
  /// last shown in this list wins).
  std::vector<vesper::ObjectRef> dialogs;
  /// The focused button or slider (none until a key moves the focus).
  vesper::Ref<vesper::Selectable> focused;

  void OnFrame() override;

 private:
  void Focus(vesper::Selectable* s);
};

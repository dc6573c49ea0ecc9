// A saved on/off setting shown as two buttons, the chosen one's label lit as the sound switch's
// is: SetOn and SetOff store 1 or 0 under `key` at once. A missing key shows `defaultOn`; a
// stored number other than 0 reads as on, and text (a damaged store) shows the default and is
// left as it is until the player chooses.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace vesper {
class Text;
}

class SavedToggle : public vesper::Component {
  VESPER_COMPONENT(SavedToggle, vesper::Component)

 public:
  std::string key;
  bool defaultOn = true;
  vesper::Ref<vesper::Text> onLabel, offLabel;
  vesper::Color selectedColor{1, 0.8f, 0.2f, 1};
  vesper::Color idleColor{1, 1, 1, 0.6f};

  /// What the setting reads now.
  bool IsOn() const;
  void SetOn() { Set(true); }
  void SetOff() { Set(false); }

  /// Shown again each time its panel opens: the store may have changed meanwhile.
  void OnEnable() override { Show(IsOn()); }

 private:
  void Set(bool on);
  void Show(bool on);
};

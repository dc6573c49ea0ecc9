// A cutscene caption: typed into a label one character per step while its object is shown,
// and cleared when it is hidden.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/ui/Text.h"

class TimeLineText : public vesper::Component {
  VESPER_COMPONENT(TimeLineText, vesper::Component)

 public:
  vesper::Ref<vesper::Text> ShowText;  ///< the label typed into
  std::string TimeLineTxt;             ///< typed each time the object is shown

  void OnEnable() override;
  void OnDisable() override;

  /// Types `text` into the label. A typing already under way is not stopped: both append
  /// their characters in turn.
  void ShowTimeLineText(std::string text);

 private:
  vesper::Routine Typing(std::string sentence);
};

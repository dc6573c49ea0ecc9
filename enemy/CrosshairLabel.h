// The name under the crosshair: the aim-assist candidate the view centre rests on, and only while
// nothing solid stands between the eye and it; otherwise the label is empty. The aim-assist's own
// `txt` keeps the last name it saw, which read as if a wall were a key, so the label players see
// is this one.
#pragma once

#include "enemy/DotProcdict.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Text.h"

class CrosshairLabel : public vesper::Component {
  VESPER_COMPONENT(CrosshairLabel, vesper::Component)

 public:
  /// Whose candidates and alignment threshold are used.
  vesper::Ref<DotProcdict> aimAssist;
  /// Shows the name, or nothing.
  vesper::Ref<vesper::Text> label;
  /// Metres: candidates farther than this from the eye are not named.
  float range = 30;

  void OnFrame() override;
  /// The candidate the view centre rests on this frame, or none.
  vesper::ObjectRef Aimed() const;
};

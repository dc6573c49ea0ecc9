// The cutscene letterbox: two black bars that slide in from the top and bottom edges of the
// screen while it is shown, so a cutscene reads as a film rather than as play. The cutscene view
// shows it (TimelineManager's CutscenesShowObject) and hides it again, so every timeline that
// takes the camera gets it without knowing about it. The bars are two child UI objects whose
// anchors it moves; they stretch across the screen's width whatever its shape.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class Letterbox : public vesper::Component {
  VESPER_COMPONENT(Letterbox, vesper::Component)

 public:
  vesper::ObjectRef top, bottom;
  /// The share of the screen's height each bar covers once in, 0..0.5.
  float barHeight = 0.1f;
  /// Seconds of real time the bars take to slide in (a paused cutscene still shows its bars).
  float slideTime = 0.5f;

  /// How far the bars are in, 0..1 (eased).
  float shown() const;

  void OnEnable() override;
  void OnFrame() override;

 private:
  void Apply();
  float progress_ = 0;
};

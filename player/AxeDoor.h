// A barred door cut with the chainsaw: presenting its key shows the cut button; each press adds
// a frame's time plus 0.25 to the cut, and the press after the cut is full drops the bars
// (the legacy clip of the nearest ancestor above the bar's parent that has one). The progress
// is kept while the player looks away.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "player/MainDoor.h"

class AxeDoor : public MainDoor {
  VESPER_COMPONENT(AxeDoor, MainDoor)

 public:
  float TimeToOpen = 1;
  float Current_Time = 0;
  /// GameManager.CutBtn, taken when the right key is presented.
  vesper::Ref<vesper::Button> btn;
  vesper::Ref<vesper::Slider> slider;

  void OnFirstFrame() override;
  void Use() override;

  /// One press of the cut button.
  void AxeButtonDown();
  /// Finishes the cut: the bars fall and the bar stops taking the ray.
  void PerformAction();
};

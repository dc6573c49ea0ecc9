// The aim-assist: every frame finds the candidate best lined up with the centre of the view and,
// when it is near, offers the interaction button for it as the interaction ray would.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class DotProcdict : public vesper::Component {
  VESPER_COMPONENT(DotProcdict, vesper::Component)

 public:
  /// Candidates, examined in this order.
  std::vector<vesper::ObjectRef> selectables;
  std::vector<vesper::Ref<vesper::Text>> texts;
  vesper::LayerMask layer = 0;
  /// Smallest alignment (dot product of unit vectors) that counts as aimed at.
  float threshold = 0.97f;
  /// Shows the name of the aimed candidate.
  vesper::Ref<vesper::Text> txt;
  /// Metres: a candidate nearer than this to the camera gets the button.
  float checkDistance = 5;

  void OnFirstFrame() override;
  void OnFrame() override;
  void CheckTheCloset();
  void Selectable(vesper::ObjectRef selectabledata);

  bool detected() const { return Detected; }

 private:
  vesper::Ref<vesper::Camera> Cam;
  vesper::Ref<vesper::Button> actionbtn;
  bool Detected = false;
};

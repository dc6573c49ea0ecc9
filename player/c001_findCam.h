// Keeps a rig label facing the way the main camera faces.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class c001_findCam : public vesper::Component {
  VESPER_COMPONENT(c001_findCam, vesper::Component)

 public:
  /// The main camera's object, fetched on the first frame.
  vesper::ObjectRef Target;

  void OnFirstFrame() override;
  void OnFrame() override;
};

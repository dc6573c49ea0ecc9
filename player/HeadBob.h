// The walking head-bob: a small vertical and sideways sway of the camera while the body walks,
// scaled by how fast it moves over the ground, nothing while it stands still. Two bobs up and
// down for each sway from side to side, one per footstep. The offset is laid on the camera's
// local position each frame and taken off again the next, so whatever else places the camera
// (a shake, a cutscene's move) sees and moves the pose beneath it.
//
// Off while the cutscene view is on, and off for good when the saved "HeadBob" is 0 (a comfort
// setting for players whom the motion unsettles); a missing key means on.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace vesper {
class FirstPersonController;
}

class HeadBob : public vesper::Component {
  VESPER_COMPONENT(HeadBob, vesper::Component)

 public:
  /// The saved setting: 1 bobs, 0 never.
  static constexpr const char* kSettingKey = "HeadBob";

  /// The body whose movement over the ground drives the bob.
  vesper::Ref<vesper::FirstPersonController> controller;
  /// Peak offsets at `referenceSpeed`, metres.
  float verticalAmplitude = 0.03f;
  float lateralAmplitude = 0.02f;
  /// Footsteps a second at `referenceSpeed` (metres a second); slower walking steps slower.
  float stepsPerSecond = 1.8f;
  float referenceSpeed = 3;
  /// How fast the bob's strength follows the speed, per second (it fades out on stopping).
  float response = 8;

  /// The offset laid on this frame (local metres).
  vesper::Vec3 offset() const { return applied_; }
  /// False while the saved setting turns the bob off.
  bool enabledBySetting() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  void TakeOff();
  vesper::Vec3 applied_;
  vesper::Vec3 wrote_;    // the local position as this bob last wrote it
  vesper::Vec3 beneath_;  // and the one it was laid on
  vesper::Vec3 lastBody_;
  bool haveBody_ = false;
  float strength_ = 0, phase_ = 0;
};

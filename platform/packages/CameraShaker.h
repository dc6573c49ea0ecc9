// The camera-shake utility: shakes its own object's local position and rotation with smooth
// noise. Each ShakeOnce adds a shake that rises over its fade-in, then dies away over its
// fade-out; shakes add up. The offset is laid on after the per-frame hooks and animation and
// taken off again at the start of the next frame, so game code and animation always see and move
// the pose beneath it, and when the last shake ends the object is where they left it. The
// instance created last is the shared one gameplay code reaches through Instance().
#pragma once

#include <vector>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vesper {

class CameraShaker : public Component, public LateAnimated {
  VESPER_COMPONENT(CameraShaker, Component)

 public:
  /// Offset per unit of magnitude: metres along each local axis, degrees about each.
  Vec3 positionInfluence{0.15f, 0.15f, 0.15f};
  Vec3 rotationInfluence{1, 1, 1};

  /// The shared instance, or nullptr when there is none (or it was destroyed).
  static CameraShaker* Instance();

  /// One shake: `magnitude` scales the offsets, `roughness` how fast they change (about
  /// `roughness` wobbles a second), over `fadeInTime` up to full strength and `fadeOutTime`
  /// back to nothing (seconds of scaled time).
  void ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
  /// Ends every shake at once; the object goes back to rest on the next frame.
  void StopAll();
  int activeShakes() const { return int(shakes_.size()); }
  /// The offsets written this frame.
  Vec3 positionOffset() const { return lastPos_; }
  Vec3 rotationOffset() const { return lastEuler_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateAnimate(float dt, float unscaledDt) override;
  void BeforeFrame() override { Unapply(); }
  bool TakesBeforeFrame() const override { return true; }

 private:
  struct Shake {
    float magnitude, roughness, fadeIn, fadeOut;
    double age = 0;
    float noiseTime = 0;
    float seed[6] = {};
    /// Envelope 0..1; below 0 once it has died away.
    float Strength() const;
  };
  void Unapply();

  std::vector<Shake> shakes_;
  Vec3 lastPos_, lastEuler_;  // offsets currently laid on the transform
  Vec3 wrotePos_;             // the local pose as this shaker last wrote it
  Quat wroteRot_;
  bool applied_ = false;
};

}  // namespace vesper

// The third-person character mover: Move(velocity) walks a body along a world-space velocity,
// turns it toward the way it goes and drives its animator's "Forward" (how much of a full stride
// the move is, 0..1, along the body's facing). The zero vector stands it still. The last move
// holds until the next call, so callers that steer less often than every frame still move
// smoothly.
//
// A navigation agent on the same object that moves its object already carries the body along;
// the mover then only turns and animates, so the body does not go twice as fast.
#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vesper {

class ThirdPersonCharacter : public Component {
  VESPER_COMPONENT(ThirdPersonCharacter, Component)

 public:
  /// Degrees a second, standing and at a full stride; turning speed lies between them.
  float stationaryTurnSpeed = 180;
  float movingTurnSpeed = 360;
  /// The speed that counts as a full stride ("Forward" 1), metres a second.
  float fullStrideSpeed = 1;
  float moveSpeedMultiplier = 1;
  /// The animator driven; when unset, the one on this object.
  Ref<Animator> animator;

  /// Walks along `velocity` (world space; its vertical part is ignored) from the next frame on.
  /// `crouch` sets the animator's "Crouch" when it has one; jumping is not supported and
  /// `jump` is ignored.
  void Move(Vec3 velocity, bool crouch = false, bool jump = false);
  /// Move(velocity) without crouch or jump, the form scene callbacks use.
  void MoveAlong(Vec3 velocity) { Move(velocity); }
  Vec3 velocity() const { return velocity_; }
  float forwardAmount() const { return forward_; }

  void OnFrame() override;

 private:
  Animator* Anim() const;
  bool AgentMovesBody() const;

  Vec3 velocity_;
  bool crouch_ = false;
  float forward_ = 0;
};

}  // namespace vesper

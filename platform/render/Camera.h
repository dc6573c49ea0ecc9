// A camera as data: where the window renders from, and the mapping between screen pixels and
// the world that pointer rays and on-screen markers need.
//
// Screen points are pixels of a view `screen` pixels wide and high, origin at the bottom-left,
// y up. The camera looks along its transform's +Z with +Y up (perspective only).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vesper {

struct CameraRay {
  Vec3 origin;
  Vec3 direction;  ///< unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
  VESPER_COMPONENT(Camera, Component)

 public:
  float fieldOfView = 60;  ///< vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color clearColor{0.02f, 0.02f, 0.03f, 1};
  /// Cameras draw in ascending depth, so the highest depth ends up on top.
  float depth = 0;

  /// The ray from the near plane through `point`. Starting on the near plane, not at the eye,
  /// keeps it from hitting what the camera cannot show.
  CameraRay ScreenPointToRay(Vec2 point, Vec2 screen) const;
  /// x, y in screen pixels; z is the distance in front of the camera (negative behind it, where
  /// x and y mean nothing).
  Vec3 WorldToScreenPoint(const Vec3& world, Vec2 screen) const;
  /// World to view space (view space keeps our +Z forward).
  Mat4 WorldToCameraMatrix() const;
  /// View space to OpenGL clip space.
  Mat4 ProjectionMatrix(float aspect) const;

  /// The shown, enabled camera tagged "MainCamera" first in scene order; nullptr if none.
  static Camera* Main(const World& world);
  /// Main() of the current world.
  static Camera* main();
};

}  // namespace vesper

// Screen rays and screen positions of the camera, which pointer picking and markers rely on.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "tests/support/VecExpect.h"

using namespace vesper;

using vesper::test::ExpectNear;

// The middle of the screen must give the forward axis whatever the camera's rotation. The ray
// starts on the near plane, nearClipPlane along forward, and not at the camera's position.
TEST(Camera, RayThroughTheCentreIsTheForwardAxis) {
  World w;
  SceneObject& o = w.CreateObject("cam");
  o.transform().SetPosition({1, 2, 3});
  o.transform().SetEulerAngles({20, 135, 0});
  auto& cam = o.AddComponent<Camera>();
  const Vec2 screen{1280, 720};
  CameraRay ray = cam.ScreenPointToRay({640, 360}, screen);
  ExpectNear(ray.direction, o.transform().forward());
  ExpectNear(ray.origin, o.transform().position() + o.transform().forward() * cam.nearClipPlane);
}

// The field of view is vertical, and screen y grows upward from the bottom edge. At 90 degrees the
// half-height tangent is 1, and the 200 by 100 screen doubles it to 2 sideways.
TEST(Camera, ScreenEdgesSpanTheFieldOfView) {
  World w;
  SceneObject& o = w.CreateObject("cam");
  auto& cam = o.AddComponent<Camera>();
  cam.fieldOfView = 90;
  const Vec2 screen{200, 100};
  // Top centre is 45 degrees up; right centre 45 degrees times the aspect in tangent.
  ExpectNear(cam.ScreenPointToRay({100, 100}, screen).direction, Vec3{0, 1, 1}.Normalized());
  ExpectNear(cam.ScreenPointToRay({200, 50}, screen).direction, Vec3{2, 0, 1}.Normalized());
  ExpectNear(cam.ScreenPointToRay({100, 0}, screen).direction, Vec3{0, -1, 1}.Normalized());
}

TEST(Camera, WorldToScreenUndoesTheScreenRay) {
  World w;
  SceneObject& o = w.CreateObject("cam");
  o.transform().SetPosition({-2, 1, 5});
  o.transform().SetEulerAngles({-10, 250, 0});
  auto& cam = o.AddComponent<Camera>();
  const Vec2 screen{1080, 1920};
  for (Vec2 p : {Vec2{0, 0}, Vec2{1080, 1920}, Vec2{300, 1500}, Vec2{540, 960}}) {
    CameraRay ray = cam.ScreenPointToRay(p, screen);
    // Any point along the ray projects back to the same pixel, so the distance of 7 is arbitrary.
    // The portrait screen and the turned camera would show up a swapped axis or an inverted
    // aspect.
    Vec3 s = cam.WorldToScreenPoint(ray.GetPoint(7), screen);
    EXPECT_NEAR(s.x, p.x, 0.05f);
    EXPECT_NEAR(s.y, p.y, 0.05f);
    EXPECT_GT(s.z, cam.nearClipPlane);  // depth along forward
  }
  // For a point behind the camera the sign of z is the thing to test, so a marker must check it
  // before using x and y.
  Vec3 behind = cam.WorldToScreenPoint(o.transform().position() - o.transform().forward(), screen);
  EXPECT_LT(behind.z, 0);
}

TEST(Camera, MainIsTheShownCameraTaggedMainCamera) {
  World w;
  SceneObject& other = w.CreateObject("cutscene");
  other.AddComponent<Camera>();
  SceneObject& hidden = w.CreateObject("hidden");
  hidden.SetTag("MainCamera");
  hidden.AddComponent<Camera>();
  hidden.SetActive(false);
  // One camera is shown but untagged, the other tagged but hidden; neither condition is enough
  // alone, so there is no main camera yet.
  EXPECT_EQ(Camera::Main(w), nullptr);
  SceneObject& main = w.CreateObject("main");
  main.SetTag("MainCamera");
  auto& cam = main.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(w), &cam);
}

// Two cameras qualify at the start and the first created is chosen. Each change then takes that
// one out in a different way, and the answer must move to the second without a stale result.
TEST(Camera, MainFollowsTheCameraBeingDisabledRetaggedOrDestroyed) {
  World w;
  SceneObject& first = w.CreateObject("first");
  first.SetTag("MainCamera");
  auto& a = first.AddComponent<Camera>();
  SceneObject& second = w.CreateObject("second");
  second.SetTag("MainCamera");
  auto& b = second.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(w), &a);
  a.SetEnabled(false);
  EXPECT_EQ(Camera::Main(w), &b);
  // Enabling it again first means the tag change on the next line is the only reason left for the
  // second camera to be chosen.
  a.SetEnabled(true);
  first.SetTag("Untagged");
  EXPECT_EQ(Camera::Main(w), &b);
  first.SetTag("MainCamera");
  w.Destroy(first);
  // Destroy takes effect at the end of the frame, so a step has to pass before the lookup.
  w.Step(0.01f);
  EXPECT_EQ(Camera::Main(w), &b);
  second.SetActive(false);
  EXPECT_EQ(Camera::Main(w), nullptr);
}

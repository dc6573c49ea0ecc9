// The rig's labels face the way the main camera faces (its forward and its up), whatever the
// furniture they hang on is turned to, and keep doing so as the camera turns.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "player/c001_findCam.h"

using namespace vesper;
using namespace vesper::test;

namespace {

using c001_findCamTest = PlayerTestBase;

TEST_F(c001_findCamTest, ALabelFacesTheWayTheCameraFacesAsItTurns) {
  SceneObject& eye = gm->MainCamera->object();
  eye.SetTag("MainCamera");
  eye.transform().SetRotation(Quat::Euler(20, -130, 5));
  world.BeginBuild();
  SceneObject& door = world.CreateObject("WardrobeDoor");
  door.transform().SetRotation(Quat::Euler(0, 90, 10));
  SceneObject& label = world.CreateObject("RigLabel", &door.transform());
  auto& face = label.AddComponent<c001_findCam>();
  world.EndBuild();
  Frames(1);
  EXPECT_EQ(face.Target, eye.ref());
  for (Vec3 turn : {Vec3{0, 0, 0}, Vec3{-35, 60, 0}}) {
    SCOPED_TRACE(turn.y);
    eye.transform().SetRotation(Quat::Euler(turn.x, turn.y, turn.z));
    Frames(1);
    EXPECT_LT(Distance(label.transform().forward(), eye.transform().forward()), 1e-4f);
    EXPECT_LT(Distance(label.transform().up(), eye.transform().up()), 1e-4f);
  }
}

}  // namespace

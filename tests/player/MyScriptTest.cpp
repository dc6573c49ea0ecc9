// MyScript hands the touch field's drag and the joystick's direction to the body controller on
// its own object every frame.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "player/MyScript.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class MyScriptTest : public PlayerTestBase {};

TEST_F(MyScriptTest, CopiesLookAndMoveInputEveryFrame) {
  world.BeginBuild();
  SceneObject& body = world.CreateObject("Player");
  auto& fps = body.AddComponent<FirstPersonController>();
  auto& glue = body.AddComponent<MyScript>();
  auto& field = world.CreateObject("LookField").AddComponent<FixedTouchField>();
  auto& stick = world.CreateObject("Joystick").AddComponent<FixedJoystick>();
  glue.TouchField = &field;
  glue.MoveJoystick = &stick;
  world.EndBuild();
  Frames(1);
  EXPECT_EQ(glue.FPS.Get(), &fps);
  field.TouchDist = {12, -4};
  fps.moveInput = {1, 1};
  Frames(1);
  EXPECT_FLOAT_EQ(fps.lookInput.x, 12);
  EXPECT_FLOAT_EQ(fps.lookInput.y, -4);
  EXPECT_FLOAT_EQ(fps.moveInput.x, 0);  // the resting joystick
  Frames(1);
  EXPECT_FLOAT_EQ(fps.lookInput.x, 0);  // the field reset its drag after the copy
}

}  // namespace

// The touch look field: (0, 0) whenever it is not pressed, the first sample measured from the
// press position, a touch followed by its index in the touch list, and a mouse pointer (negative
// id) by the mouse position. MyScript hands the drag and the joystick to the body controller.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "platform/input/Input.h"
#include "player/FixedTouchField.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class FixedTouchFieldTest : public PlayerTestBase {
 protected:
  void SetUp() override {
    PlayerTestBase::SetUp();
    field = &world.CreateObject("LookField").AddComponent<FixedTouchField>();
    Frames(1);
  }
  FixedTouchField* field = nullptr;
};

TEST_F(FixedTouchFieldTest, ATouchIsFollowedFromItsPressPosition) {
  Input::FeedTouchDown(7, {100, 100});
  Frames(1);
  PointerEvent down;
  down.pointerId = 0;
  down.position = {100, 100};
  field->OnPointerDown(down);
  Input::FeedTouchMove(7, {130, 90});
  Frames(1);
  EXPECT_FLOAT_EQ(field->TouchDist.x, 30);
  EXPECT_FLOAT_EQ(field->TouchDist.y, -10);
  Frames(1);
  EXPECT_FLOAT_EQ(field->TouchDist.x, 0);  // resting finger
  field->OnPointerUp(down);
  Input::FeedTouchMove(7, {200, 200});
  Frames(1);
  EXPECT_FLOAT_EQ(field->TouchDist.x, 0);
  EXPECT_FLOAT_EQ(field->TouchDist.y, 0);
  Input::FeedTouchUp(7, {200, 200});
  Frames(1);
}

TEST_F(FixedTouchFieldTest, AMouseOrAnIdPastTheTouchesFollowsTheMouse) {
  for (int id : {-1, 3}) {
    SCOPED_TRACE(id);
    Input::FeedMousePosition({50, 60});
    Frames(1);
    PointerEvent down;
    down.pointerId = id;
    down.position = {50, 60};
    field->OnPointerDown(down);
    Input::FeedMousePosition({45, 80});
    Frames(1);
    EXPECT_FLOAT_EQ(field->TouchDist.x, -5);
    EXPECT_FLOAT_EQ(field->TouchDist.y, 20);
    field->OnPointerUp(down);
    Frames(1);
  }
}

}  // namespace

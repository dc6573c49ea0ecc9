// The input service turns fed device events into per-frame state the way a device does.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Log.h"
#include "platform/input/Input.h"

using namespace vesper;

namespace {
// One frame at 60 frames a second. Fed events wait until World::Step, so each Step in these tests
// stands for one frame of input.
constexpr float kDt = 1.0f / 60;
}

TEST(Input, TouchesBeginMoveRestAndEndAcrossFrames) {
  World w;
  // The large numbers stand for the ids a device gives its touches. The game sees 0 and 1 instead,
  // handed out in order of arrival.
  Input::FeedTouchDown(5000, {10, 10});
  Input::FeedTouchDown(7000, {50, 50});
  w.Step(kDt);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0) << "device ids map to the lowest free small ids";
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

  Input::FeedTouchMove(5000, {15, 30});
  w.Step(kDt);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta is the movement since the frame before: 15 - 10 = 5 and 30 - 10 = 20. The finger
  // that got no event turns Stationary.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{5, 20}));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

  Input::FeedTouchUp(5000, {15, 30});
  w.Step(kDt);
  // A lifted touch stays listed for one frame so that its end can be read, and the next Step
  // removes it.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  w.Step(kDt);
  ASSERT_EQ(Input::touchCount(), 1);
  Input::FeedTouchDown(9000, {1, 1});
  w.Step(kDt);
  // Index and finger id are separate things: the older touch, with id 1, has moved to index 0, and
  // the new one sits at index 1 with id 0.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0) << "the freed id is reused";
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range reads a default touch";
}

TEST(Input, APressAndReleaseFedTogetherAreSeenOnTwoFrames) {
  World w;
  // Applied in a single frame, the press would be gone before a script could see it. The release
  // is held back to the next Step, along with what was fed after it.
  Input::FeedTouchDown(1, {10, 10});
  Input::FeedTouchUp(1, {10, 10});
  Input::FeedText("a");  // fed after the release: waits with it, order is kept
  w.Step(kDt);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::inputString(), "");
  w.Step(kDt);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::inputString(), "a");

  Input::FeedMouseButton(1, true);
  Input::FeedMouseButton(1, false);
  w.Step(kDt);
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetButtonDown("Fire2")) << "the right mouse button is Fire2";
  w.Step(kDt);
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_TRUE(Input::GetButtonUp("Fire2"));
}

// A quick second tap or click lifts and presses again between two frames: both must be seen,
// the release first, or the second press is lost (a held button stays held, a touch never begins).
TEST(Input, AReleaseAndSecondPressFedTogetherAreSeenOnTwoFrames) {
  // The feed function takes true for a press and false for a release, so one sequence runs over
  // four kinds of input.
  struct Case {
    const char* what;
    std::function<void(bool)> feed;
    std::function<bool()> down, up;
  };
  const Case cases[] = {
      {"mouse", [](bool d) { Input::FeedMouseButton(0, d); }, [] { return Input::GetMouseButtonDown(0); },
       [] { return Input::GetMouseButtonUp(0); }},
      {"key", [](bool d) { Input::FeedKey(KeyCode::Space, d); }, [] { return Input::GetKeyDown(KeyCode::Space); },
       [] { return Input::GetKeyUp(KeyCode::Space); }},
      {"button", [](bool d) { Input::FeedButton("Submit", d); }, [] { return Input::GetButtonDown("Submit"); },
       [] { return Input::GetButtonUp("Submit"); }},
      {"touch",
       [](bool d) {
         // The same device id lifts and lands elsewhere. On the release frame the count must still
         // be 1, so the new touch may not be listed beside the ending one.
         d ? Input::FeedTouchDown(3, {40, 40}) : Input::FeedTouchUp(3, {10, 10});
       },
       [] { return Input::touchCount() == 1 && Input::GetTouch(0).phase == TouchPhase::Began; },
       [] { return Input::touchCount() == 1 && Input::GetTouch(0).phase == TouchPhase::Ended; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    c.feed(true);
    w.Step(kDt);
    EXPECT_TRUE(c.down());
    c.feed(false);
    c.feed(true);
    // Two changes were fed, but this Step takes just the release, and the press waits for the Step
    // after it.
    w.Step(kDt);
    EXPECT_TRUE(c.up()) << "the release is seen first";
    EXPECT_FALSE(c.down());
    w.Step(kDt);
    EXPECT_TRUE(c.down()) << "then the second press";
  }
}

TEST(Input, TypedTextLastsOneFrameAndNamedButtonsHold) {
  World w;
  Input::FeedText("1");
  Input::FeedText("2");
  Input::FeedButton("Fire2", true);
  w.Step(kDt);
  EXPECT_EQ(Input::inputString(), "12");
  EXPECT_TRUE(Input::GetButton("Fire2"));
  EXPECT_TRUE(Input::GetButtonDown("Fire2"));
  // Text and the "down" edge last a single frame, while the held state stays until a release is
  // fed.
  w.Step(kDt);
  EXPECT_EQ(Input::inputString(), "");
  EXPECT_TRUE(Input::GetButton("Fire2"));
  EXPECT_FALSE(Input::GetButtonDown("Fire2"));

  // Fire2 now has two sources, the named button and its key. Letting go of one leaves it held, and
  // it reads as released once both are up.
  Input::FeedKey(KeyCode::LeftAlt, true);  // the key of the same button
  Input::FeedButton("Fire2", false);
  w.Step(kDt);
  EXPECT_TRUE(Input::GetButton("Fire2")) << "still held by its key";
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftAlt));
  Input::FeedKey(KeyCode::LeftAlt, false);
  w.Step(kDt);
  EXPECT_FALSE(Input::GetButton("Fire2"));

  Input::FeedKey(KeyCode::D, true);
  w.Step(kDt);
  // The raw axis is at its full value after one Step, with no ramp towards it.
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);

  Log::SetStderr(false);
  Log::Clear();
  // Feeding the unknown name fails, and this call and the two reads after it leave one log line
  // between them, so polling each frame does not flood the log.
  EXPECT_FALSE(Input::FeedButton("Fire9", true));
  EXPECT_FALSE(Input::GetButton("Fire9"));
  EXPECT_FALSE(Input::GetButton("Fire9"));
  ASSERT_EQ(Log::Lines().size(), 1u) << "an unknown button is reported once";
  EXPECT_EQ(Log::Lines()[0].text, "input button \"Fire9\" is not defined");
  Log::SetStderr(true);
}

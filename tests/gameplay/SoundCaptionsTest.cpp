// Where a caption says a sound is, by a table of offsets around a listener facing +z and one
// turned to face +x: the same place reads differently once the listener turns.
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/SoundCaptions.h"

using namespace vesper;

namespace {

struct DirectionCase {
  Vec3 offset;
  const char* facingZ;  // listener's right +x, forward +z
  const char* facingX;  // listener's right -z, forward +x
};

TEST(SoundCaptionsDirection, IsRelativeToTheListenersView) {
  const std::vector<DirectionCase> cases = {
      {{0, 0, 5}, "ahead", "left"},
      {{0, 0, -5}, "behind", "right"},
      {{5, 0, 0}, "right", "ahead"},
      {{-5, 0, 0}, "left", "behind"},
      {{3, 0, 3}, "right", "left"},          // 45 degrees: past the 35 degrees of "ahead"
      {{1, 0, 4}, "ahead", "left"},          // 14 degrees
      {{-2, 0, -4}, "behind", "right"},      // 153 degrees
      {{0.5f, 0, 0.5f}, "", ""},             // on the player
      {{0.3f, -3, 0.2f}, "below", "below"},  // the floor beneath
      {{4, 3, 0}, "right", "ahead"},         // up a little but mostly across
      {{0, 5, 1}, "above", "above"},
  };
  for (const DirectionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.offset.x << ", " << c.offset.y << ", " << c.offset.z << ")");
    EXPECT_EQ(SoundCaptions::Direction(c.offset, {1, 0, 0}, {0, 0, 1}), c.facingZ);
    EXPECT_EQ(SoundCaptions::Direction(c.offset, {0, 0, -1}, {1, 0, 0}), c.facingX);
  }
}

TEST(SoundCaptionsDirection, ALookUpOrDownKeepsLeftAndRight) {
  // Looking straight down: forward has no ground part, right still does.
  EXPECT_EQ(SoundCaptions::Direction({5, 0, 0}, {1, 0, 0}, {0, -1, 0}), "right");
  EXPECT_EQ(SoundCaptions::Direction({0, 0, 5}, {1, 0, 0}, {0, -1, 0}), "ahead");
  // Pitched down 60 degrees: still ahead.
  EXPECT_EQ(SoundCaptions::Direction({0, 0, 5}, {1, 0, 0}, {0, -0.87f, 0.5f}), "ahead");
}

}  // namespace

// Sliding objects move 6 units per second of scaled time along their own z axis.
#include "effects/moveAnimation.h"
#include "tests/effects/EffectsFixture.h"

using namespace vesper;
using vesper::test::EffectsTest;
using vesper::test::Near;

namespace {

using moveAnimationTest = EffectsTest;

TEST_F(moveAnimationTest, SlidesAlongItsOwnZAtSixUnitsPerScaledSecond) {
  struct Case {
    const char* what;
    Vec3 euler;
    float timeScale;
    Vec3 afterOneRealSecond;
  };
  // A yaw of -90 turns +z to -x, and a pitch of -90 turns it to +y. The 0.006 of the slowest case
  // is still above Near's 0.001 tolerance, so a crate that did not move at all would fail.
  const Case cases[] = {
      {"unturned", {0, 0, 0}, 1, {0, 0, 6}},         {"turned left", {0, -90, 0}, 1, {-6, 0, 0}},
      {"tipped up", {-90, 0, 0}, 1, {0, 6, 0}},      {"half time", {0, 0, 0}, 0.5f, {0, 0, 3}},
      {"frozen", {0, 0, 0}, 0.001f, {0, 0, 0.006f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The scale belongs to the world and outlasts the crate, so each case sets its own.
    world.SetTimeScale(c.timeScale);
    SceneObject& crate = world.CreateObject("Crate");
    crate.transform().SetEulerAngles(c.euler);
    crate.AddComponent<moveAnimation>();
    Frames(60);
    EXPECT_TRUE(Near(crate.transform().position(), c.afterOneRealSecond));
    world.Destroy(crate);
  }
}

}  // namespace

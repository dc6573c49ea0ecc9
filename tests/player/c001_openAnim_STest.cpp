// Rig furniture: drawers slide by their collider's depth (or width) over drawerRange and back,
// doors swing by doorRange about their own axis from the pose they rest in, and the easing holds
// the pose once reached.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "player/c001_openAnim_S.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class c001_openAnim_STest : public PlayerTestBase {
 protected:
  // Position and rotation are set before the component is added, and one frame runs before
  // returning, so a case starts from the pose its piece must later come back to.
  c001_openAnim_S& Piece(c001_openAnim_S::enumType type, c001_openAnim_S::enumDir dir, Vec3 size, Quat rest = Quat{}) {
    world.BeginBuild();
    SceneObject& o = world.CreateObject("Piece");
    o.transform().SetLocalPosition({1, 0.5f, 2});
    o.transform().SetLocalRotation(rest);
    o.AddComponent<BoxCollider>().size = size;
    auto& p = o.AddComponent<c001_openAnim_S>();
    p.Type = type;
    p.Direction = dir;
    world.EndBuild();
    Frames(1);
    return p;
  }
  // The first message flips open and the second starts the easing, so calling this again sends the
  // piece back. Both go by name, so renaming either method breaks these cases without a compile
  // error.
  void Toggle(c001_openAnim_S& p) {
    p.object().SendMessage("sandAnimOpen");
    p.object().SendMessage("sandAnimOn", Value(true));
  }
};

using Type = c001_openAnim_S::enumType;
using Dir = c001_openAnim_S::enumDir;

TEST_F(c001_openAnim_STest, DrawersSlideByTheirSizeOverTheRangeAndBack) {
  struct Case {
    Dir dir;
    Vec3 open;
  };
  // Left and Right move along z by depth, 0.6 / 1.2 = 0.5, and Middle along x by width, 0.9 / 1.2
  // = 0.75. The expected poses therefore rest on a drawerRange of 1.2.
  const Case cases[] = {{Dir::Left, {1, 0.5f, 2.5f}}, {Dir::Right, {1, 0.5f, 1.5f}}, {Dir::Middle, {1.75f, 0.5f, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.dir));
    auto& d = Piece(Type::Drawer, c.dir, {0.9f, 0.2f, 0.6f});
    Toggle(d);
    Frames(1);
    // One frame covers 2 × frame time of the way.
    const float k = 2 * kDt;
    // At 60 frames a second k is 1/30, so the Left drawer's first step is 0.5 / 30, about 0.017
    // along z.
    const Vec3 step = d.transform().localPosition();
    EXPECT_LT(Distance(step, Vec3{1, 0.5f, 2} + (c.open - Vec3{1, 0.5f, 2}) * k), 1e-4f);
    // Each frame leaves 29/30 of the way, so after 240 frames about 0.0003 of it remains, well
    // inside the tolerance.
    Seconds(4);
    EXPECT_LT(Distance(d.transform().localPosition(), c.open), 1e-3f);
    EXPECT_TRUE(d.animOn);
    Toggle(d);
    Seconds(4);
    EXPECT_LT(Distance(d.transform().localPosition(), {1, 0.5f, 2}), 1e-3f);
    world.Destroy(d.object());
  }
}

TEST_F(c001_openAnim_STest, DoorsSwingFromTheirRestPose) {
  struct Case {
    Dir dir;
    Quat rest, open;
  };
  // A door resting at yaw 30 must open to yaw 120, not 90, which shows that the swing is added to
  // the rest pose.
  const Quat tilt = Quat::Euler(0, 30, 0);
  const Case cases[] = {
      {Dir::Left, Quat{}, Quat::Euler(0, 90, 0)},
      {Dir::Right, Quat{}, Quat::Euler(0, -90, 0)},
      {Dir::Middle, Quat{}, Quat::Euler(0, 0, 90)},
      {Dir::Left, tilt, tilt * Quat::Euler(0, 90, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.dir));
    auto& d = Piece(Type::Door, c.dir, {0.5f, 2, 0.04f}, c.rest);
    Toggle(d);
    Seconds(4);
    EXPECT_LT(Quat::Angle(d.transform().localRotation(), c.open), 0.2f);
    Toggle(d);
    Seconds(4);
    EXPECT_LT(Quat::Angle(d.transform().localRotation(), c.rest), 0.2f);
    world.Destroy(d.object());
  }
}

TEST_F(c001_openAnim_STest, AnUnknownTypeStopsEasing) {
  // The collider has a real size, so a piece wrongly treated as a drawer would visibly move within
  // the one frame.
  auto& d = Piece(Type(7), Dir::Left, {1, 1, 1});
  Toggle(d);
  Frames(1);
  EXPECT_FALSE(d.animOn);
  EXPECT_LT(Distance(d.transform().localPosition(), {1, 0.5f, 2}), 1e-6f);
}

}  // namespace

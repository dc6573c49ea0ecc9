// The joystick and the touch look field drive the first-person controller; navigation markers
// follow their targets on screen.
#include <gtest/gtest.h>

#include "platform/packages/FirstPersonController.h"
#include "platform/packages/FixedJoystick.h"
#include "platform/packages/NavigationMarkers.h"
#include "platform/packages/TouchLookField.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "tests/platform/ui/UiTestKit.h"

using namespace vesper;
using namespace vesper::testkit;

namespace {
// Drives the first-person controller with synthetic touches and checks the resulting movement,
// view angles and marker placement. The fixture wires a joystick and a look area to one
// controller, whose yaw turns the body and whose pitch shows in the head's direction. Fed touches
// take effect through the scene steps that follow, so tests feed, step, then measure. The marker
// tests build their own scenes, with a camera at the origin and targets placed around it.
struct PlayerFixture {
  UiScene ui;
  SceneObject* body = nullptr;
  SceneObject* head = nullptr;
  FirstPersonController* fps = nullptr;
  FixedJoystick* stick = nullptr;
  TouchLookField* look = nullptr;
  RectTransform* handle = nullptr;

  PlayerFixture() {
    body = &ui.world.CreateObject("Player");
    head = &ui.world.CreateObject("Head", &body->transform());
    // The eye height matters to the LookAt test, which aims from here and not from the body's
    // origin.
    head->transform().SetLocalPosition({0, 1.6f, 0});
    fps = &body->AddComponent<FirstPersonController>();
    fps->cameraTransform = head->ref();

    // The look area is the right half of the 1280 by 720 screen, so it never overlaps the
    // joystick, which ends at x = 300.
    SceneObject& lookArea = ui.Element("Look", {640, 0}, {640, 720});
    look = &lookArea.AddComponent<TouchLookField>();
    look->controller = Ref<FirstPersonController>(fps);

    // The base spans 100 to 300 on both axes, so its centre is (200, 200) and its rim is 100
    // pixels away. Touch positions in the tests are worked out from these numbers.
    SceneObject& base = ui.Panel("Joystick", {100, 100}, {200, 200});
    stick = &base.AddComponent<FixedJoystick>();
    stick->controller = Ref<FirstPersonController>(fps);
    SceneObject& knob = ui.world.CreateObject("Handle", &base.transform());
    handle = &knob.AddComponent<RectTransform>();
    knob.AddComponent<Image>();
    stick->handle = Ref<RectTransform>(handle);
  }
};
}  // namespace

TEST(PlayerControls, TheJoystickWalksTheBodyAlongItsYaw) {
  PlayerFixture f;
  Input::FeedTouchDown(1, {200, 100 + 100 + 100});  // straight up at the rim: full forward
  f.ui.Step();
  EXPECT_NEAR(f.stick->Vertical(), 1, 1e-4);
  EXPECT_NEAR(f.handle->anchoredPosition().y, 100, 1e-3) << "the handle follows the finger";
  // The finger is now 300 pixels right of the centre, three times the radius, yet the direction
  // must stay at length 1. The touch keeps steering after leaving the base.
  Input::FeedTouchMove(1, {200 + 300, 200});  // dragged far right: clamped to length 1
  f.ui.Step();
  EXPECT_NEAR(f.stick->Direction().x, 1, 1e-4);
  EXPECT_NEAR(f.stick->Direction().y, 0, 1e-4);

  f.fps->SetLookAngles(90, 0);  // facing +X, "right" on the stick walks toward -Z
  // The start is taken only now because the two steps above have already walked the body at its
  // old yaw. Sixty steps count as one second, so the distance should equal walkSpeed.
  Vec3 start = f.body->transform().position();
  f.ui.Step(60);
  Vec3 moved = f.body->transform().position() - start;
  EXPECT_NEAR(moved.z, -f.fps->walkSpeed, 0.1f);
  EXPECT_NEAR(moved.x, 0, 1e-3);

  // The id must be that of the finger that went down, or the stick would stay held. The zeros
  // below are compared exactly, since any leftover input would make the body creep.
  Input::FeedTouchUp(1, {500, 200});
  f.ui.Step(2);
  EXPECT_EQ(f.stick->Direction(), Vec2{});
  EXPECT_EQ(f.fps->moveInput, Vec2{});
  EXPECT_EQ(f.handle->anchoredPosition(), Vec2{});
}

TEST(PlayerControls, WithARigidBodyTheControllerWalksItOnTheFloor) {
  PlayerFixture f;
  SceneObject& floor = f.ui.world.CreateObject("Floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<BoxCollider>().size = {100, 1, 100};
  // The floor's top is at -0.5 + 0.5 = 0 and the body's box is 2 high, so a centre at y = 1 puts
  // it just on the floor.
  f.body->transform().SetPosition({0, 1, 0});
  f.body->AddComponent<BoxCollider>().size = {0.5f, 2, 0.5f};
  auto& rb = f.body->AddComponent<RigidBody>();
  // Without this the box could tip over as it is pushed along the floor, which would upset the
  // height and direction checks.
  rb.constraints = RigidbodyConstraints::FreezeRotation;
  f.ui.Step(30);  // settle
  float restY = f.body->transform().position().y;
  EXPECT_NEAR(restY, 1, 0.05f);

  Input::FeedTouchDown(1, {200, 300});  // full forward
  f.ui.Step(60);
  Vec3 p = f.body->transform().position();
  EXPECT_NEAR(p.z, f.fps->walkSpeed, 0.25f);
  EXPECT_NEAR(p.y, restY, 0.05f) << "gravity still holds it on the floor";
  EXPECT_NEAR(rb.velocity().z, f.fps->walkSpeed, 0.1f);  // less what friction took in the last step

  // The finger is still down here. The velocity is read with no step in between, so switching off
  // must stop the body at once, and the 30 steps after it show that the held stick no longer moves
  // it.
  f.fps->SetEnabled(false);
  EXPECT_NEAR(rb.velocity().z, 0, 1e-4) << "switching the controller off stops the walk";
  float z = f.body->transform().position().z;
  f.ui.Step(30);
  EXPECT_NEAR(f.body->transform().position().z, z, 0.05f);
}

TEST(PlayerControls, DraggingTheLookFieldTurnsBodyAndPitchesCameraWithinLimits) {
  PlayerFixture f;
  // The last argument leaves the finger down at the end of the drag, so the pressed state can be
  // checked before the touch is lifted by hand.
  f.ui.Drag({900, 300}, {1000, 300}, 5, false);
  EXPECT_TRUE(f.look->pressed());
  Input::FeedTouchUp(1, {1000, 300});
  f.ui.Step(3);
  EXPECT_EQ(f.look->lookDelta(), Vec2{}) << "exactly zero while not pressed";
  EXPECT_NEAR(f.fps->yaw(), 100 * f.fps->lookSensitivity.x, 1e-3) << "the whole drag, and no more after release";
  // The drag covers 100 pixels, so 15 degrees means a sensitivity of 0.15 degrees per pixel
  // across. The body itself must carry this turn.
  EXPECT_NEAR(f.body->transform().eulerAngles().y, 15, 1e-2);

  // Dragging up looks up, never past 80 degrees.
  f.ui.Drag({900, 0}, {900, 700}, 10);
  // Negative pitch looks up. The head's forward vector is checked as well, so the limit must hold
  // for the actual view and not just for the stored angle.
  EXPECT_FLOAT_EQ(f.fps->pitch(), -FirstPersonController::kMaxPitch);
  Vec3 fwd = f.head->transform().forward();
  EXPECT_NEAR(std::asin(fwd.y) * kRadToDeg, 80, 1e-2);

  // A drag that starts on the joystick does not turn the view.
  float yaw = f.fps->yaw();
  f.ui.Drag({150, 150}, {250, 150}, 5);
  EXPECT_FLOAT_EQ(f.fps->yaw(), yaw);
}

TEST(PlayerControls, LookAtFacesATargetFromTheCamera) {
  PlayerFixture f;
  f.body->transform().SetPosition({0, 0, 0});
  // The target is 10 m to the side and 10 m above the head, hence yaw 90 and pitch -45. Measured
  // from the body's origin the rise would be 11.6 m and the angle about 49 degrees.
  f.fps->LookAt({10, 1.6f + 10, 0});
  EXPECT_NEAR(f.fps->yaw(), 90, 1e-3);
  EXPECT_NEAR(f.fps->pitch(), -45, 1e-3);
  Vec3 fwd = f.head->transform().forward();
  EXPECT_NEAR(fwd.x, std::sqrt(0.5f), 1e-4);
  EXPECT_NEAR(fwd.y, std::sqrt(0.5f), 1e-4);
}

TEST(NavigationMarkers, MarkersSitOverTargetsAndPinToTheEdge) {
  UiScene ui;
  SceneObject& camObj = ui.world.CreateObject("Camera");
  auto& cam = camObj.AddComponent<Camera>();
  SceneObject& near = ui.world.CreateObject("Key");
  near.transform().SetPosition({0, 0, 10});
  SceneObject& behind = ui.world.CreateObject("Door");
  behind.transform().SetPosition({0, 0, -10});
  SceneObject& player = ui.world.CreateObject("Player");
  auto& nm = player.AddComponent<NavigationMarkers>();
  nm.canvas = Ref<Canvas>(ui.canvas->GetComponent<Canvas>());
  nm.camera = Ref<Camera>(&cam);
  // Markers are looked up by the index of their target in this list: 0 is the key ahead, 1 the
  // door behind.
  nm.targets = {near.ref(), behind.ref()};
  ui.Step();

  auto centreOf = [&](size_t i) { return nm.MarkerOf(i)->GetComponent<RectTransform>()->ScreenRect().center(); };
  // The key lies on the camera's axis, so its marker belongs at the middle of the screen, (1280 /
  // 2, 720 / 2).
  EXPECT_NEAR(centreOf(0).x, 640, 1e-2);
  EXPECT_NEAR(centreOf(0).y, 360, 1e-2);
  Vec2 pinned = centreOf(1);
  // A target exactly behind the camera favours no side, so any of the four edges will do, as long
  // as the marker's centre is edgeMargin in from it.
  bool onEdge = std::fabs(pinned.x - nm.edgeMargin) < 1 || std::fabs(pinned.x - (1280 - nm.edgeMargin)) < 1 ||
                std::fabs(pinned.y - nm.edgeMargin) < 1 || std::fabs(pinned.y - (720 - nm.edgeMargin)) < 1;
  EXPECT_TRUE(onEdge) << pinned.x << ", " << pinned.y;

  near.SetActive(false);
  nm.clampToEdges = false;
  ui.Step();
  EXPECT_FALSE(nm.MarkerOf(0)->activeSelf()) << "hidden target";
  EXPECT_FALSE(nm.MarkerOf(1)->activeSelf()) << "behind the camera, not pinned";
  near.SetActive(true);
  ui.Step();
  EXPECT_TRUE(nm.MarkerOf(0)->activeSelf());
  // No step follows, so the markers must be hidden by the switch itself and not by a later update.
  nm.SetEnabled(false);
  EXPECT_FALSE(nm.MarkerOf(0)->activeSelf()) << "switching the markers off hides them";
}

TEST(NavigationMarkers, PinnedMarkersTakeTheArrowPointingTheWayToTurn) {
  UiScene ui;
  auto& cam = ui.world.CreateObject("Camera").AddComponent<Camera>();
  SceneObject& player = ui.world.CreateObject("Player");
  auto& nm = player.AddComponent<NavigationMarkers>();
  nm.canvas = Ref<Canvas>(ui.canvas->GetComponent<Canvas>());
  nm.camera = Ref<Camera>(&cam);
  nm.markerSprite = Asset<Sprite>("over.png");
  // Eight sprites at 45 degree steps, starting with right and going counterclockwise, so index 2
  // (arrow90) points up.
  for (int deg = 0; deg < 360; deg += 45) nm.edgeSprites.emplace_back("arrow" + std::to_string(deg) + ".png");
  // The camera sits unturned at the origin, so each position is also the offset it sees. At z = 1,
  // an offset of 20 is far outside the picture while still in front. For the last case, plain
  // division by depth gives 3 / -10 = -0.3, which is on the left, so the side has to be flipped
  // for targets behind.
  const struct {
    Vec3 at;
    const char* sprite;
  } cases[] = {
      {{0, 0, 10}, "over.png"},    {{20, 0, 1}, "arrow0.png"},    {{20, 20, 1}, "arrow45.png"},
      {{0, 20, 1}, "arrow90.png"}, {{-20, 0, 1}, "arrow180.png"}, {{0, -20, 1}, "arrow270.png"},
      {{3, 0, -10}, "arrow0.png"},  // behind and a little right: turn right, not left
  };
  for (const auto& c : cases) {
    SceneObject& t = ui.world.CreateObject("Goal");
    t.transform().SetPosition(c.at);
    // Targets are added in the order of the cases, so marker i belongs to case i in the loop
    // below.
    nm.targets.push_back(t.ref());
  }
  ui.Step();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(nm.MarkerOf(i)->GetComponent<Image>()->sprite.path(), cases[i].sprite) << "case " << i;

  // A target that comes back on screen gets the plain marker again.
  nm.targets[1]->transform().SetPosition({0, 0, 10});
  ui.Step();
  EXPECT_EQ(nm.MarkerOf(1)->GetComponent<Image>()->sprite.path(), "over.png");
}

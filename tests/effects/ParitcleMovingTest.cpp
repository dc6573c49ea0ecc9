// Drifting particles: the drift is the camera's facing when the object was shown, applied along
// the object's own axes, and the object is destroyed 4 s of scaled time after each showing.
#include "effects/ParitcleMoving.h"
#include "platform/render/Camera.h"
#include "tests/effects/EffectsFixture.h"

using namespace vesper;
using vesper::test::EffectsTest;
using vesper::test::Near;

namespace {

class ParitcleMovingTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    SceneObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    camera = &cam;
  }
  // Hidden until the test shows it, as an authored effect waits for its trigger.
  SceneObject& Dust(Vec3 eulerDegrees = {}) {
    SceneObject& d = world.CreateObject("Dust");
    d.SetActive(false);
    d.transform().SetEulerAngles(eulerDegrees);
    d.AddComponent<ParitcleMoving>();
    return d;
  }
  void Face(Vec3 eulerDegrees) { camera->transform().SetEulerAngles(eulerDegrees); }

  SceneObject* camera = nullptr;
};

TEST_F(ParitcleMovingTest, DriftKeepsTheFacingAtShowingAlongTheObjectsOwnAxes) {
  struct Case {
    const char* what;
    Vec3 camera;     // camera Euler angles when shown
    Vec3 object;     // Euler angles of the emitting object
    Vec3 perSecond;  // expected world motion at speed 2
  };
  const Case cases[] = {
      {"straight ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 2}},
      {"camera turned right", {0, 90, 0}, {0, 0, 0}, {2, 0, 0}},
      {"camera looking down", {30, 0, 0}, {0, 0, 0}, {0, -1, 1.7320508f}},
      {"object turned right", {0, 0, 0}, {0, 90, 0}, {2, 0, 0}},
      {"both turned right", {0, 90, 0}, {0, 90, 0}, {0, 0, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Face(c.camera);
    SceneObject& d = Dust(c.object);
    d.SetActive(true);
    Face({0, -135, 0});  // turning away afterwards changes nothing
    Frames(60);
    EXPECT_TRUE(Near(d.transform().position(), c.perSecond));
    world.Destroy(d);
  }
}

TEST_F(ParitcleMovingTest, GoneFourScaledSecondsAfterEachShowing) {
  world.SetTimeScale(0.5f);
  SceneObject& d = Dust();
  ObjectRef ref = d.ref();
  d.SetActive(true);
  Seconds(3.9);
  ASSERT_TRUE(ref);
  Seconds(0.2);
  EXPECT_FALSE(ref) << "still there 4.1 s after being shown";
  EXPECT_GT(world.time().unscaledTime, 8.1);  // scaled time, not frame time, counted

  // Hiding drops the pending destruction; showing again starts a new 4 s and takes the
  // camera's facing anew.
  world.SetTimeScale(1);
  SceneObject& again = Dust();
  ObjectRef ref2 = again.ref();
  again.SetActive(true);
  Seconds(2);
  again.SetActive(false);
  Seconds(1);
  Face({0, 90, 0});
  again.SetActive(true);
  EXPECT_TRUE(Near(again.GetComponent<ParitcleMoving>()->driftDirection(), {1, 0, 0}));
  Seconds(3.9);
  ASSERT_TRUE(ref2) << "the first showing's destruction survived the hide";
  Seconds(0.2);
  EXPECT_FALSE(ref2);
}

TEST_F(ParitcleMovingTest, WithoutAMainCameraTheParticlesStayAndStillGo) {
  world.Destroy(*camera);
  Frames(1);
  SceneObject& d = Dust();
  ObjectRef ref = d.ref();
  d.transform().SetPosition({1, 2, 3});
  d.SetActive(true);
  EXPECT_EQ(LogCount("no main camera"), 1);
  Seconds(3.9);
  ASSERT_TRUE(ref);
  EXPECT_TRUE(Near(d.transform().position(), {1, 2, 3}));
  Seconds(0.2);
  EXPECT_FALSE(ref);
}

}  // namespace

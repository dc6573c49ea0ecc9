// Rolling cars: every wheel turns about its own x axis and pushes its car 1 unit per second
// along the car's own z axis, so the car's pace is its number of wheels.
#include "effects/WheelsRotator.h"
#include "tests/effects/EffectsFixture.h"

using namespace vesper;
using vesper::test::EffectsTest;
using vesper::test::Near;

namespace {

class WheelsRotatorTest : public EffectsTest {
 protected:
  SceneObject& Car(int wheels, float speed) {
    SceneObject& car = world.CreateObject("Car");
    car.transform().SetEulerAngles({0, 90, 0});  // facing +x
    for (int i = 0; i < wheels; ++i) {
      SceneObject& w = world.CreateObject("Wheel", &car.transform());
      w.transform().SetLocalPosition({i % 2 ? 0.8f : -0.8f, 0.3f, i < 2 ? 1.2f : -1.2f});
      auto& r = w.AddComponent<WheelsRotator>();
      r.car = car.ref();
      r.speed = speed;
    }
    return car;
  }
};

TEST_F(WheelsRotatorTest, EachWheelAdvancesTheCarOneUnitPerSecond) {
  struct Case {
    int wheels;
    float secondsRun;
    float distance;
  };
  const Case cases[] = {{1, 2, 2}, {2, 1, 2}, {4, 1, 4}, {4, 0.5f, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wheels << " wheels, " << c.secondsRun << " s");
    SceneObject& car = Car(c.wheels, 90);
    Seconds(c.secondsRun);
    EXPECT_TRUE(Near(car.transform().position(), {c.distance, 0, 0}));
    world.Destroy(car);
    Frames(1);
  }
}

TEST_F(WheelsRotatorTest, WheelsTurnAboutTheirOwnXAtTheirSpeed) {
  SceneObject& car = Car(2, 90);
  car.transform().GetChild(1)->object().GetComponent<WheelsRotator>()->speed = -45;
  Seconds(1);
  // The wheels' top points forward after a quarter turn, back after an eighth the other way.
  Transform& front = *car.transform().GetChild(0);
  Transform& back = *car.transform().GetChild(1);
  EXPECT_TRUE(Near(front.localRotation() * Vec3{0, 1, 0}, {0, 0, 1}));
  EXPECT_TRUE(Near(back.localRotation() * Vec3{0, 1, 0}, {0, 0.7071068f, -0.7071068f}));
  // Turning the wheels does not steer the car.
  EXPECT_TRUE(Near(car.transform().forward(), {1, 0, 0}));
}

TEST_F(WheelsRotatorTest, AWheelWithoutACarStillTurnsAndReportsOnce) {
  SceneObject& wheel = world.CreateObject("LooseWheel");
  wheel.AddComponent<WheelsRotator>().speed = 90;
  Seconds(1);
  EXPECT_TRUE(Near(wheel.transform().localRotation() * Vec3{0, 1, 0}, {0, 0, 1}));
  EXPECT_TRUE(Near(wheel.transform().position(), {}));
  EXPECT_EQ(LogCount("WheelsRotator \"LooseWheel\": \"car\" is not set"), 1);
}

}  // namespace

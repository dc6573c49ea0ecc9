/*
 * Moves the car by the frame time and then turns the wheel by speed times the frame time; the
 * wheel turns even without a car.
 */
#include "effects/WheelsRotator.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

using namespace vesper;

void WheelsRotator::Reflect(ComponentType& t) {
  t.Field("car", &WheelsRotator::car).Required().Field("speed", &WheelsRotator::speed);
}

void WheelsRotator::OnFrame() {
  const float dt = world().time().deltaTime;
  if (Require(car, "car")) {
    Transform& t = car->transform();
    t.Translate(t.TransformDirection({0, 0, dt}));
  }
  transform().Rotate({speed * dt, 0, 0});
}

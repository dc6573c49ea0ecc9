#include "effects/WheelsRotator.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace vesper;

void WheelsRotator::OnFrame() {
  const float dt = world().time().deltaTime;
  if (SceneObject* c = car.Get()) {
    Transform& t = c->transform();
    t.Translate(t.TransformDirection({0, 0, dt}));
  } else if (!reported_) {
    reported_ = true;
    Log::Error("WheelsRotator on \"%s\": \"car\" is not set", object().Path().c_str());
  }
  transform().Rotate({speed * dt, 0, 0});
}

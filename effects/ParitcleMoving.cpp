#include "effects/ParitcleMoving.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

using namespace vesper;

void ParitcleMoving::Reflect(ComponentType& t) { t.Field("speed", &ParitcleMoving::speed); }

void ParitcleMoving::OnEnable() {
  if (Camera* cam = Camera::Main(world())) {
    target = cam->transform().forward();
  } else {
    // Without a camera its particles stay put, and still go after their time.
    target = {};
    Log::Error("ParitcleMoving on \"%s\": there is no main camera to drift away from", object().Path().c_str());
  }
  StartRoutine(DestroyLater());
}

// The drift is applied along the object's own axes, so a turned emitter turns its drift too.
void ParitcleMoving::OnFrame() {
  transform().Translate(transform().TransformDirection(target * world().time().deltaTime * speed));
}

Routine ParitcleMoving::DestroyLater() {
  co_await WaitSeconds{4};
  world().Destroy(object());
}

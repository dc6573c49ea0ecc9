/*
 * Keeps the torch's rotation in world space between frames, so a turning parent leaves it behind;
 * each frame eases it toward rest, limits the lag and writes it back as a local rotation.
 */
#include "player/FlashlightSway.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

using namespace vesper;

void FlashlightSway::Reflect(ComponentType& t) {
  t.Field("followRate", &FlashlightSway::followRate).Field("maxLag", &FlashlightSway::maxLag);
}

Quat FlashlightSway::RestWorld() const {
  const Transform* p = transform().parent();
  return p ? p->rotation() * rest_ : rest_;
}

void FlashlightSway::OnEnable() {
  rest_ = transform().localRotation();
  // Starting at rest means no lag when shown.
  current_ = RestWorld();
}

float FlashlightSway::lag() const { return Quat::Angle(current_, RestWorld()); }

void FlashlightSway::OnFrame() {
  Quat target = RestWorld();
  float dt = world().time().deltaTime;
  // Frame-rate independent easing, so a slow phone sways as a fast one does.
  current_ = Quat::Slerp(current_, target, 1 - std::exp(-std::max(followRate, 0.0f) * dt));
  float behind = Quat::Angle(current_, target);
  // Trailing by 20 degrees with a limit of 8 keeps 8/20 of the gap, exactly 8 degrees.
  if (behind > maxLag && behind > 0) current_ = Quat::Slerp(target, current_, std::max(maxLag, 0.0f) / behind);
  const Transform* p = transform().parent();
  transform().SetLocalRotation(p ? p->rotation().Inverse() * current_ : current_);
}

/*
 * Steps the object forward by 6 times the frame time, so a 0.02 second frame moves it 0.12 units.
 */
#include "effects/moveAnimation.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

using namespace vesper;

void moveAnimation::Reflect(ComponentType&) {}

void moveAnimation::OnFrame() {
  Transform& t = transform();
  t.Translate(t.TransformDirection({0, 0, 6 * world().time().deltaTime}));
}

// The player's camera-turning component as the enemy code sees it: found by its registered name
// "CameraRotator" with a `currentview` object field. Until the player's own component is
// registered, a stand-in with just that field is, so tests can watch the hand-over either way.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace vesper::test {

class CameraRotatorDouble : public Component {
 public:
  ObjectRef currentview;
};

/// Adds a "CameraRotator" (the player's, or the stand-in) to `camera`, disabled.
inline Component& AddCameraRotator(SceneObject& camera) {
  if (!Registry::Instance().Find("CameraRotator"))
    Registry::Instance()
        .Register<CameraRotatorDouble>("CameraRotator")
        .Field("currentview", &CameraRotatorDouble::currentview);
  Component* c = camera.AddComponent("CameraRotator");
  c->SetEnabled(false);
  return *c;
}

/// The rotator's `currentview`, read through the registry.
inline ObjectRef CurrentView(const Component& rotator) {
  Value v = rotator.type()->FindField("currentview")->get(rotator);
  const ObjectRef* r = v.As<ObjectRef>();
  return r ? *r : ObjectRef();
}

}  // namespace vesper::test

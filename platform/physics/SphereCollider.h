// A sphere collider around `center`.
#pragma once

#include "platform/physics/Collider.h"

namespace vesper {

class SphereCollider : public Collider {
  VESPER_COMPONENT(SphereCollider, Collider)

 public:
  Vec3 center;
  float radius = 0.5f;

  ColliderShape shape() const override;
};

}  // namespace vesper

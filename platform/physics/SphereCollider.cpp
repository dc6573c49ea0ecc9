// SphereCollider: its shape for the physics world.
#include "platform/physics/SphereCollider.h"

#include "platform/core/Registry.h"

namespace vesper {

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

void SphereCollider::Reflect(ComponentType& t) {
  t.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}

}  // namespace vesper

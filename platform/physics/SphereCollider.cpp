// SphereCollider: its shape for the physics world.
#include "platform/physics/SphereCollider.h"

namespace vesper {

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

}  // namespace vesper

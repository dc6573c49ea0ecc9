// BoxCollider: its shape for the physics world.
#include "platform/physics/BoxCollider.h"

#include "platform/core/Registry.h"

namespace vesper {

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

void BoxCollider::Reflect(ComponentType& t) {
  t.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}

}  // namespace vesper

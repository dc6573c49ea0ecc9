// CapsuleCollider: its shape for the physics world.
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

namespace vesper {

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = std::clamp(int(direction), 0, 2);
  return s;
}

}  // namespace vesper

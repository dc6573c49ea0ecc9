// CapsuleCollider: its shape for the physics world.
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

#include "platform/core/Registry.h"

namespace vesper {

// Values go out unscaled; Collider::AppendWorldTriangles applies the transform's scale through
// ScaleShape.
ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  // Keeps the axis a valid index whatever number the field holds: 5 becomes 2 and -1 becomes 0.
  s.direction = std::clamp(int(direction), 0, 2);
  return s;
}

void CapsuleCollider::Reflect(ComponentType& t) {
  t.Field("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

}  // namespace vesper

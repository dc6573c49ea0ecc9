// BoxCollider: its shape for the physics world.
#include "platform/physics/BoxCollider.h"

namespace vesper {

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

}  // namespace vesper

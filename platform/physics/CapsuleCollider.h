// A capsule collider: a cylinder with round caps along one local axis, `height` end to end.
#pragma once

#include "platform/physics/Collider.h"

namespace vesper {

enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

class CapsuleCollider : public Collider {
  VESPER_COMPONENT(CapsuleCollider, Collider)

 public:
  Vec3 center;
  float radius = 0.5f;
  float height = 2;
  CapsuleDirection direction = CapsuleDirection::Y;

  ColliderShape shape() const override;
};

}  // namespace vesper

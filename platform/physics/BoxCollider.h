// A box collider: an oriented box around `center` with edge lengths `size`, in local units.
#pragma once

#include "platform/physics/Collider.h"

namespace vesper {

class BoxCollider : public Collider {
  VESPER_COMPONENT(BoxCollider, Collider)

 public:
  Vec3 center;
  Vec3 size{1, 1, 1};

  ColliderShape shape() const override;
};

}  // namespace vesper

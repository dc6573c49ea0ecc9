// The base of every collider: the trigger flag, the world body it joins while enabled and shown,
// and its shape as plain data so the navigation bake and debug views can read it without the
// physics library.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vesper {

class RigidBody;
namespace physics_detail {
struct ColliderSlot;
}

/// A world-aligned box.
struct Bounds {
  Vec3 min;
  Vec3 max;
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  bool Contains(const Vec3& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
};

/// What a collider looks like in its object's local space, before the object's scale.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  Vec3 center;
  Vec3 size{1, 1, 1};                           ///< Box: full edge lengths
  float radius = 0.5f;                          ///< Sphere, Capsule
  float height = 2;                             ///< Capsule: end to end, caps included
  int direction = 1;                            ///< Capsule: 0 = X, 1 = Y, 2 = Z
  const std::vector<Vec3>* vertices = nullptr;  ///< Mesh
  const std::vector<int>* indices = nullptr;    ///< Mesh: three per triangle
};

class Collider : public Component {
  VESPER_COMPONENT(Collider, Component)

 public:
  /// Triggers report overlaps (enter, stay, exit) and never push anything.
  bool isTrigger = false;

  ~Collider() override;
  void OnEnable() override;
  void OnDisable() override;

  /// The shape in local space (unscaled). Scale from the transform applies on top: boxes and
  /// meshes per axis; spheres by the largest axis; capsules' radius by the larger of the two
  /// other axes and their height by their own axis.
  virtual ColliderShape shape() const = 0;

  /// Appends the collider's surface in world space: outward-facing triangles, so that
  /// (v1 - v0) x (v2 - v0) points out of the solid (up on a floor's top face). Indices refer to
  /// `vertices` as a whole, so several colliders can share one list.
  virtual void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

  /// The world-aligned box around the collider as it is now.
  Bounds bounds() const;
  /// The rigid body this collider moves with: on its object or the nearest parent; nullptr
  /// for a static collider. Good for this call only.
  RigidBody* attachedRigidbody() const;
  /// True while the collider takes part in the physics world (enabled and shown).
  bool IsInWorld() const { return slot_ != nullptr; }
  /// The physics world reads the shape fields and `isTrigger` when the collider joins, when
  /// its object moves or changes layer, and on PhysicsWorld::SyncTransforms; it does not poll
  /// them, so a collider that stays put costs no time per step. Code that changes them at any
  /// other time calls this, and the next step takes them up.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  physics_detail::ColliderSlot* slot_ = nullptr;  // owned by the PhysicsWorld while in it
};

}  // namespace vesper

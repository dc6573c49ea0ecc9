// The pose of a scene object: local position, rotation and scale under an optional parent.
// World values are worked out from the parent chain when first asked for after a change and
// kept until the next one, so moving a parent moves its children at once and reading a pose
// that has not changed costs a load.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace vesper {

class World;

class Transform {
 public:
  // --- Local pose ---
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Quat::Euler(degrees)); }

  // --- World pose ---
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(Quat::Euler(degrees)); }
  Mat4 localToWorld() const;

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }

  void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
  /// Rotates by Euler degrees about the object's own axes.
  void Rotate(const Vec3& eulerDegrees) { SetLocalRotation(localRotation_ * Quat::Euler(eulerDegrees)); }
  void LookAt(const Vec3& target, const Vec3& worldUp = Vec3::Up());

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return rotation().Inverse() * world; }

  // --- Hierarchy ---
  /// The parent's transform, or nullptr at the root. Good for this call only.
  Transform* parent() const;
  ObjectRef parentObject() const { return ObjectRef(parent_); }
  /// Re-parents; `keepWorldPose` keeps the world position, rotation and scale.
  void SetParent(Transform* newParent, bool keepWorldPose = true);
  int childCount() const { return int(children_.size()); }
  /// The i-th child (0-based, authored order); nullptr when out of range.
  Transform* GetChild(int index) const;
  /// Finds a descendant by a path of names separated by '/', e.g. "Arm/Hand".
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform& ancestor) const;

  SceneObject& object() const;
  ObjectId objectId() const { return owner_; }

  // --- Change tracking ---
  /// Counts one more interest in this object's moves. While any is held, a change of its world
  /// pose (its own local pose, a parent's, a new parent) or of its layer puts the object once on
  /// the world's list of moved objects (World::TakeMovedObjects), so a system can follow just
  /// the objects that moved instead of reading every pose every step.
  void Watch();
  /// Gives one interest back.
  void Unwatch();

 private:
  friend class World;
  friend class SceneObject;
  World& world() const;
  /// The world pose is out of date: so is every descendant's, and watched ones are noted.
  void Invalidate();
  /// Puts a watched object on the world's moved list, once until the list is taken.
  void NoteMoved();
  /// Sets an already normalised local rotation.
  void AssignLocalRotation(const Quat& unit);
  /// Works out the cached world pose from the parent's.
  void Refresh() const;

  ObjectId owner_{};
  ObjectId parent_{};
  std::vector<ObjectId> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  // The world pose as of the last Refresh. Invariant: a stale transform's descendants are all
  // stale, and a stale watched one is on the moved list, so Invalidate stops at stale ones.
  mutable Vec3 worldPosition_{};
  mutable Quat worldRotation_{};
  mutable Vec3 worldScale_{1, 1, 1};
  mutable bool stale_ = true;
  bool noted_ = false;     // on the world's moved list
  uint16_t watchers_ = 0;  // interests held through Watch
};

}  // namespace vesper

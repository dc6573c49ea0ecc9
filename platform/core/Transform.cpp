/*
 * Holds an object's local pose and derives its world pose on demand. The local setters funnel into
 * Invalidate, which marks the subtree stale and reports watched objects, and the world readers
 * call Refresh, which pulls from the parent and caches. World-space setters convert through the
 * parent's inverse and then use the local setters, so they share the same change detection. Parent
 * and children are stored as ids and looked up in the world on each use, while changes to the
 * hierarchy itself go through World::Reparent.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/World.h"

namespace vesper {

World& Transform::world() const { return *World::FromIndex(owner_.world); }
SceneObject& Transform::object() const { return *world().Get(owner_); }

Transform* Transform::parent() const {
  // An id the world no longer resolves reads the same as no parent, so such a transform behaves as
  // a root.
  SceneObject* p = parent_.IsNone() ? nullptr : world().Get(parent_);
  return p ? &p->transform() : nullptr;
}

// Setting the pose a transform already has changes nothing, so it dirties nothing: code that
// sets a pose every frame costs its children and watchers nothing while it stands still.
void Transform::SetLocalPosition(const Vec3& p) {
  if (p == localPosition_) return;
  localPosition_ = p;
  Invalidate();
}

// Normalising comes before the comparison, so (0, 0, 0, 2) against a stored (0, 0, 0, 1) counts as
// no change.
void Transform::SetLocalRotation(const Quat& q) { AssignLocalRotation(q.Normalized()); }

void Transform::AssignLocalRotation(const Quat& unit) {
  if (unit == localRotation_) return;
  localRotation_ = unit;
  Invalidate();
}

void Transform::SetLocalScale(const Vec3& s) {
  if (s == localScale_) return;
  localScale_ = s;
  Invalidate();
}

void Transform::Invalidate() {
  if (stale_) return;  // the whole subtree is stale already, and its watched objects noted
  stale_ = true;
  if (watchers_) NoteMoved();
  if (children_.empty()) return;
  World& w = world();
  for (ObjectId c : children_)
    if (SceneObject* o = w.Get(c)) o->transform_.Invalidate();
}

void Transform::NoteMoved() {
  if (noted_) return;
  noted_ = true;
  world().NoteMoved(owner_);
}

// A stale transform is noted at once because Invalidate returns early on it, so the next change
// alone would not report it.
void Transform::Watch() {
  ++watchers_;
  // The watcher starts from the pose as it is now; later changes are noted from here on.
  if (stale_) NoteMoved();
}

void Transform::Unwatch() {
  // The count is unsigned, so an extra call at zero must not wrap it to 65535.
  if (watchers_) --watchers_;
}

// Same formulas as walking the chain each time, so cached and walked poses agree to the bit.
void Transform::Refresh() const {
  if (Transform* p = parent()) {
    worldPosition_ = p->TransformPoint(localPosition_);
    worldRotation_ = (p->rotation() * localRotation_).Normalized();
    worldScale_ = Scale(p->lossyScale(), localScale_);
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  // Reading the parent's rotation and scale above has already refreshed the parent, and through it
  // the whole chain, so clearing the flag here never leaves a fresh transform under a stale one.
  stale_ = false;
}

Vec3 Transform::position() const {
  if (stale_) Refresh();
  return worldPosition_;
}

Quat Transform::rotation() const {
  if (stale_) Refresh();
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  if (stale_) Refresh();
  return worldScale_;
}

void Transform::SetPosition(const Vec3& p) {
  Transform* par = parent();
  SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
  Transform* par = parent();
  AssignLocalRotation(par ? (par->rotation().Inverse() * q).Normalized() : q.Normalized());
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

// Rebuilt up the chain on each call, not cached. Under a rotated child of an unevenly scaled
// parent the product can hold shear, which the per-axis lossyScale cannot express.
Mat4 Transform::localToWorld() const {
  Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  Transform* p = parent();
  return p ? p->localToWorld() * local : local;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  // Scale, then rotate, then move: with scale 2, no rotation and position (5, 0, 0), the point (1,
  // 0, 0) becomes (7, 0, 0) in the parent's space.
  Vec3 p = localRotation_ * Scale(localScale_, local) + localPosition_;
  Transform* par = parent();
  return par ? par->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(const Vec3& worldPoint) const {
  Transform* par = parent();
  // Undoes TransformPoint from the root downwards, so the ancestors come off first and this
  // transform's own move, rotation and scale last.
  Vec3 p = par ? par->InverseTransformPoint(worldPoint) : worldPoint;
  Vec3 d = localRotation_.Inverse() * (p - localPosition_);
  // Keeps a zero or tiny scale from dividing by zero; the result is then very large but finite for
  // ordinary inputs.
  auto safe = [](float s) { return std::abs(s) > 1e-8f ? s : 1e-8f; };
  return {d.x / safe(localScale_.x), d.y / safe(localScale_.y), d.z / safe(localScale_.z)};
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 d = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (d.SquaredLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
  // The world pose has to be read before Reparent, since afterwards the same local values are
  // measured from the new parent.
  Vec3 p = position();
  Quat r = rotation();
  Vec3 s = lossyScale();
  world().Reparent(object(), newParent ? &newParent->object() : nullptr);
  if (keepWorldPose) {
    SetPosition(p);
    SetRotation(r);
    Transform* par = parent();
    Vec3 ps = par ? par->lossyScale() : Vec3::One();
    auto safe = [](float v) { return std::abs(v) > 1e-8f ? v : 1e-8f; };
    // Divides per axis by the new parent's scale: a world scale of 2 under a parent of scale 4
    // gives a local 0.5.
    SetLocalScale({s.x / safe(ps.x), s.y / safe(ps.y), s.z / safe(ps.z)});
  }
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= int(children_.size())) return nullptr;
  SceneObject* c = world().Get(children_[size_t(index)]);
  return c ? &c->transform() : nullptr;
}

// Each step looks at direct children only and takes the first one with the name, without going
// back to try a later namesake. An empty path returns this transform, and "Arm/" finds the same
// child as "Arm".
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    const Transform* next = nullptr;
    for (int i = 0; i < cur->childCount() && !next; ++i) {
      Transform* c = cur->GetChild(i);
      if (c && c->object().name() == head) next = c;
    }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  Transform* p = parent();
  // Roots have no parent list, so their order is the world's own list of roots.
  const auto& list = p ? p->children_ : world().roots();
  auto it = std::find(list.begin(), list.end(), owner_);
  return it == list.end() ? 0 : int(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  Transform* p = parent();
  // Passing the current parent again makes this a pure reorder.
  world().Reparent(object(), p ? &p->object() : nullptr, index);
}

// True at any depth, but a transform is not its own child.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (Transform* p = parent(); p; p = p->parent())
    if (p == &ancestor) return true;
  return false;
}

}  // namespace vesper

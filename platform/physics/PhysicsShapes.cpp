// Building Bullet shapes from collider shapes (scaled by their transforms), and the own
// collision objects of colliders outside any body's compound.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <type_traits>

#include "platform/physics/PhysicsWorldImpl.h"

namespace vesper {

using namespace physics_detail;

// A mesh's vertices are kept as floats for Bullet to read in place.
static_assert(std::is_same_v<btScalar, float>, "Bullet built with double precision: ColliderSlot::meshVertices");

// Rebuilds the shape if what it is made from changed. Returns true if it did.
bool PhysicsWorld::Impl::UpdateShape(ColliderSlot& s, const Collider& c) {
  ColliderShape local = c.shape();
  Vec3 scale = c.transform().lossyScale();
  if (local.kind == ColliderShape::Kind::Mesh) {
    // The mesh is compared by address and by its counts, not by contents, so a check costs little
    // even for a large mesh.
    const void* source = local.vertices;
    size_t count = local.indices ? local.indices->size() : 0;
    if (s.shape && s.meshScale == scale && s.meshSource == source && s.meshIndexCount == count &&
        s.meshVertices.size() == (local.vertices ? local.vertices->size() * 3 : 0))
      return false;
    s.meshScale = scale;
    s.meshSource = source;
    s.meshIndexCount = count;
    s.meshVertices.clear();
    for (const Vec3& v : *local.vertices) {
      // The scale is baked into the copied vertices, so the Bullet shape itself stays unscaled and
      // a new scale means a rebuild.
      Vec3 p = Scale(v, scale);
      s.meshVertices.insert(s.meshVertices.end(), {p.x, p.y, p.z});
    }
    s.meshIndices = *local.indices;
    // The shape refers to the array and the array to the slot's vectors, so they are released in
    // that order before new ones are made.
    s.shape.reset();
    s.meshArray.reset();
    // An empty mesh counts as a change but leaves no shape, and AddOwn then adds no object.
    if (s.meshIndices.empty()) return true;
    // Bullet reads both vectors in place, so they must not be resized while the shape exists. Six
    // indices make two triangles, and each stride covers three values.
    s.meshArray = std::make_unique<btTriangleIndexVertexArray>(int(s.meshIndices.size() / 3), s.meshIndices.data(),
                                                               int(3 * sizeof(int)), int(s.meshVertices.size() / 3),
                                                               s.meshVertices.data(), int(3 * sizeof(btScalar)));
    s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshArray.get(), true);
    return true;
  }
  ScaledShape sc = ScaleShape(local, scale);
  // Compares the scaled sizes, so a transform that only moves or turns keeps its shape.
  if (s.shape && sc == s.scaled && s.direction == local.direction) return false;
  s.scaled = sc;
  s.direction = local.direction;
  constexpr float kMin = 1e-4f;
  switch (local.kind) {
    case ColliderShape::Kind::Box: {
      btVector3 h(std::max(sc.halfExtents.x, kMin), std::max(sc.halfExtents.y, kMin), std::max(sc.halfExtents.z, kMin));
      auto box = std::make_unique<btBoxShape>(h);
      // The margin rounds the corners inside the box; keep it small next to thin walls.
      box->setMargin(std::min(0.04f, 0.5f * std::min({h.x(), h.y(), h.z()})));
      s.shape = std::move(box);
      break;
    }
    case ColliderShape::Kind::Sphere: s.shape = std::make_unique<btSphereShape>(std::max(sc.radius, kMin)); break;
    case ColliderShape::Kind::Capsule: {
      // Bullet's capsule height runs between the centres of the two caps: a half length of 0.5
      // with radius 0.3 gives height 1 and a total length of 1.6.
      float r = std::max(sc.radius, kMin), h = 2 * sc.halfLength;
      if (local.direction == 0)
        s.shape = std::make_unique<btCapsuleShapeX>(r, h);
      else if (local.direction == 2)
        s.shape = std::make_unique<btCapsuleShapeZ>(r, h);
      else
        s.shape = std::make_unique<btCapsuleShape>(r, h);
      break;
    }
    case ColliderShape::Kind::Mesh: break;
  }
  return true;
}

// Takes the collider's own object out of the world; calling it with none does nothing. Every
// pointer to the object must go before it is freed, so wokenStatics and the Bullet world are
// cleared first.
void PhysicsWorld::Impl::RemoveOwn(ColliderSlot& s) {
  if (!s.own) return;
  std::erase(wokenStatics, s.own.get());
  dyn.removeCollisionObject(s.own.get());
  s.own.reset();
  // Uses the flag set when the object was added and not s.body, which may have changed since, so
  // the count stays balanced.
  if (s.ownFollows) --followers;
  s.ownFollows = false;
  manifoldsTouched = true;
}

// Replaces any earlier object, so a slot never has two in the world. The shape must be up to date
// first, because the object only points to it.
void PhysicsWorld::Impl::AddOwn(ColliderSlot& s, const Collider& c) {
  RemoveOwn(s);
  if (!s.shape) return;  // an empty mesh
  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(s.shape.get());
  // With a body the object is kinematic and follows it; without one it is static.
  int flags = s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  // Triggers still report contacts but push nothing.
  if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  // Bullet would otherwise put the object to sleep when it stays still.
  if (s.body) o->setActivationState(DISABLE_DEACTIVATION);
  o->setUserIndex(kColliderObject);
  o->setUserPointer(&s);
  *s.pose = ColliderPose(c, c.shape());
  o->setWorldTransform(*s.pose);
  o->setInterpolationWorldTransform(*s.pose);
  s.own = std::move(o);
  s.ownFollows = s.body != nullptr;
  if (s.ownFollows) ++followers;
  // The layer's bit is the collision group, and -1 lets it meet every group; s.layer must be 0 to
  // 31 for the shift to be valid.
  dyn.addCollisionObject(s.own.get(), int(1u << s.layer), -1);
  manifoldsTouched = true;
  if (!s.body) WakeStatic(*s.own);
}

}  // namespace vesper

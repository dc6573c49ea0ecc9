// The physics world on Bullet: one collision object per static, trigger or mesh collider, one
// rigid body per RigidBody (shaped as its lone centred collider, or else as a compound of its
// solid colliders); the fixed step; trigger and contact tracking from the step's contact
// manifolds; ray casts and overlap queries.
//
// Nothing of ours runs inside Bullet's step: hooks run afterwards from a list of events that
// name colliders by handle, so hooks may hide, destroy or create anything.
#include "platform/physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsShapes.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/ProjectSettings.h"

namespace vesper {

namespace physics_detail {

enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

struct BodySlot;

struct ColliderSlot {
  ComponentId id;
  ObjectId object;
  size_t order = 0;
  ColliderShape::Kind kind = ColliderShape::Kind::Box;
  bool trigger = false;
  int layer = 0;
  ObjectId parentSeen;
  BodySlot* body = nullptr;  // the body it moves with, if any
  bool inCompound = false;   // part of the body's shape (solid, not a mesh)
  int child = -1;            // index in the body's compound
  // The built shape and what it was built from.
  std::unique_ptr<btCollisionShape> shape;
  ScaledShape scaled;
  int direction = 1;
  Vec3 meshScale;
  const void* meshSource = nullptr;
  size_t meshIndexCount = 0;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  // Its own collision object when not part of a body's compound.
  std::unique_ptr<btCollisionObject> own;
  btTransform pose = btTransform::getIdentity();  // world pose (own) or pose in the body
};

struct BodySlot {
  ComponentId id;
  ObjectId object;
  size_t order = 0;
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;   // none when empty or direct
  std::unique_ptr<btSphereShape> placeholder;  // the shape of a body with no solid collider
  std::vector<ColliderSlot*> children;
  bool empty = true;
  // A lone collider centred on the body is the body's shape itself: a compound of one child
  // costs a compound algorithm per pair and a manifold per child in every step.
  bool direct = false;
  bool dirty = true;
  bool inWorld = false;
  // Settings as last applied.
  bool kinematic = false;
  float mass = -1;
  bool gravity = true;
  int constraints = -1;
  float drag = -1, angularDrag = -1;
  uint32_t group = 0;
  // The pose we last wrote to (or read from) the object, to notice code moving it.
  Vec3 writtenPos;
  Quat writtenRot;
  btVector3 preVelocity{0, 0, 0};
};

namespace {
btVector3 B(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 V(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion BQ(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat VQ(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Whether two poses of a collider in its body agree to rounding. The pose in the body is worked
// out from world poses, so its last bits wobble whenever the body turns (more so far from the
// origin, `bodyPose` being where the body is); taking that for a move would refresh the body's
// shape every step, and rebuilding a body also restarts its count towards sleep.
bool SamePoseInBody(const btTransform& a, const btTransform& b, const btTransform& bodyPose) {
  constexpr btScalar kTurn = 1e-5f, kShift = 1e-5f;
  btScalar shift = kShift * (1 + bodyPose.getOrigin().length());
  if ((a.getOrigin() - b.getOrigin()).length2() > shift * shift) return false;
  for (int i = 0; i < 3; ++i)
    if ((a.getBasis()[i] - b.getBasis()[i]).length2() > kTurn * kTurn) return false;
  return true;
}
}  // namespace

Vec3 BodyVelocity(const BodySlot& b) { return V(b.rb->getLinearVelocity()); }
void SetBodyVelocity(BodySlot& b, const Vec3& v) {
  if (b.kinematic) return;
  b.rb->setLinearVelocity(B(v));
  if (v.SquaredLength() > 0) b.rb->activate(true);
}
Vec3 BodyAngularVelocity(const BodySlot& b) { return V(b.rb->getAngularVelocity()); }
void SetBodyAngularVelocity(BodySlot& b, const Vec3& w) {
  if (b.kinematic) return;
  b.rb->setAngularVelocity(B(w));
  if (w.SquaredLength() > 0) b.rb->activate(true);
}
void BodyAddForce(BodySlot& b, const Vec3& f, ForceMode mode, bool torque, float mass) {
  if (b.kinematic) return;
  btRigidBody& rb = *b.rb;
  rb.activate(true);
  if (!torque) {
    // Bullet scales impulses by the inverse mass and the frozen axes itself.
    switch (mode) {
      case ForceMode::Force: rb.applyCentralForce(B(f)); break;
      case ForceMode::Acceleration: rb.applyCentralForce(B(f * mass)); break;
      case ForceMode::Impulse: rb.applyCentralImpulse(B(f)); break;
      case ForceMode::VelocityChange: rb.applyCentralImpulse(B(f * mass)); break;
    }
    return;
  }
  switch (mode) {
    case ForceMode::Force: rb.applyTorque(B(f)); break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(B(f)); break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // "Whatever the mass": turn the wanted change of spin into a torque through the inertia.
      btVector3 change = B(f);
      btMatrix3x3 inertia = rb.getInvInertiaTensorWorld().inverse();
      btVector3 t = inertia * change;
      if (mode == ForceMode::Acceleration)
        rb.applyTorque(t);
      else
        rb.applyTorqueImpulse(t);
      break;
    }
  }
}
bool BodySleeping(const BodySlot& b) { return b.rb->getActivationState() == ISLAND_SLEEPING; }
void BodyWake(BodySlot& b) {
  if (!b.kinematic) b.rb->activate(true);
}
void BodySleep(BodySlot& b) {
  if (b.kinematic) return;
  b.rb->setLinearVelocity({0, 0, 0});
  b.rb->setAngularVelocity({0, 0, 0});
  b.rb->setActivationState(ISLAND_SLEEPING);
}

struct Role {
  bool none = true;
  bool trigger = false;
  bool dynamic = false;
  const BodySlot* body = nullptr;
};

Role RoleOf(const btCollisionObject* o) {
  Role r;
  if (o->getUserIndex() == kColliderObject) {
    auto* s = static_cast<const ColliderSlot*>(o->getUserPointer());
    r.none = false;
    r.trigger = s->trigger;
    r.body = s->body;
  } else if (o->getUserIndex() == kBodyObject) {
    auto* b = static_cast<const BodySlot*>(o->getUserPointer());
    r.none = b->empty;
    r.dynamic = !b->kinematic;
    r.body = b;
  }
  return r;
}

// Which pairs Bullet should look at: triggers against anything when one side moves with a
// body; solids when one side is a dynamic body. Static against static never.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    Role a = RoleOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    Role b = RoleOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (a.none || b.none) return false;
    if (a.body && a.body == b.body) return false;
    if (a.trigger || b.trigger) return a.body || b.body;
    return a.dynamic || b.dynamic;
  }
};

ColliderSlot* SlotOf(const btCollisionObject* o, int childIndex) {
  if (o->getUserIndex() == kColliderObject) return static_cast<ColliderSlot*>(const_cast<void*>(o->getUserPointer()));
  if (o->getUserIndex() == kBodyObject) {
    auto* b = static_cast<BodySlot*>(o->getUserPointer());
    if (b->children.empty()) return nullptr;
    // Bullet leaves the part and index of a convex shape unset: only a compound names a child.
    if (b->direct) return b->children[0];
    if (childIndex >= 0 && childIndex < int(b->children.size())) return b->children[size_t(childIndex)];
    return b->children[0];
  }
  return nullptr;
}

using PairKey = std::pair<ComponentId, ComponentId>;
PairKey Key(ComponentId a, ComponentId b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }
// Pair sets are sorted vectors: a step rebuilds them from the manifolds, and allocating a tree
// node per pair and step cost about a fifth of a step with 150 bodies.
using PairSet = std::vector<PairKey>;
bool Has(const PairSet& set, const PairKey& k) { return std::binary_search(set.begin(), set.end(), k); }

struct Event {
  enum Kind { Exit, Enter, Stay, Contact } kind;
  ComponentId a, b;
  Vec3 point;
  Vec3 normalTowardA;
  Vec3 velocityA, velocityB;
};

}  // namespace physics_detail

using namespace physics_detail;

// ---------------------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
  explicit Impl(World& w) : world(w) {
    dyn.setGravity({0, -9.81f, 0});
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  }
  ~Impl() {
    for (auto& c : colliders)
      if (c->own) dyn.removeCollisionObject(c->own.get());
    for (auto& b : bodies)
      if (b->inWorld) dyn.removeRigidBody(b->rb.get());
  }

  World& world;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::vector<std::unique_ptr<ColliderSlot>> colliders;  // in the order they joined
  std::vector<std::unique_ptr<BodySlot>> bodies;
  size_t nextOrder = 0;
  bool membershipDirty = true;
  bool anyBodyDirty = false;

  PairSet triggerPairs;
  PairSet contactPairs;
  std::vector<Event> pending;
  size_t drainAt = 0;  // the event DrainPending is delivering
  bool dispatching = false;
  // Scratch of CollectStepEvents, kept so a step allocates nothing once warm.
  struct Touch {
    PairKey key;
    uint32_t seq;  // order found, so an unstable sort can still keep the first of equals
    float minDistance;
    Vec3 point, normalTowardFirst;
    Vec3 vFirst, vSecond;
  };
  PairSet stepTriggers, stepTouching;
  std::vector<Touch> stepTouches;

  Collider* Resolve(const ColliderSlot& s) const { return static_cast<Collider*>(world.Get(s.id)); }
  RigidBody* Resolve(const BodySlot& b) const { return static_cast<RigidBody*>(world.Get(b.id)); }

  static btTransform Pose(const Vec3& p, const Quat& q) { return btTransform(BQ(q), B(p)); }

  // The collider's shape pose in the world: its centre, turned with its object.
  static btTransform ColliderPose(const Collider& c, const ColliderShape& s) {
    const Transform& t = c.transform();
    Vec3 p = s.kind == ColliderShape::Kind::Mesh ? t.position() : t.TransformPoint(s.center);
    return Pose(p, t.rotation());
  }

  btTransform BodyPose(const BodySlot& b) const {
    SceneObject* o = world.Get(b.object);
    return Pose(o->transform().position(), o->transform().rotation());
  }

  // --- Shapes ---

  // Rebuilds the shape if what it is made from changed. Returns true if it did.
  bool UpdateShape(ColliderSlot& s, const Collider& c) {
    ColliderShape local = c.shape();
    Vec3 scale = c.transform().lossyScale();
    if (local.kind == ColliderShape::Kind::Mesh) {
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
        Vec3 p = Scale(v, scale);
        s.meshVertices.insert(s.meshVertices.end(), {p.x, p.y, p.z});
      }
      s.meshIndices = *local.indices;
      s.shape.reset();
      s.meshArray.reset();
      if (s.meshIndices.empty()) return true;
      s.meshArray = std::make_unique<btTriangleIndexVertexArray>(int(s.meshIndices.size() / 3), s.meshIndices.data(),
                                                                 int(3 * sizeof(int)), int(s.meshVertices.size() / 3),
                                                                 s.meshVertices.data(), int(3 * sizeof(btScalar)));
      s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshArray.get(), true);
      return true;
    }
    ScaledShape sc = ScaleShape(local, scale);
    if (s.shape && sc == s.scaled && s.direction == local.direction) return false;
    s.scaled = sc;
    s.direction = local.direction;
    constexpr float kMin = 1e-4f;
    switch (local.kind) {
      case ColliderShape::Kind::Box: {
        btVector3 h(std::max(sc.halfExtents.x, kMin), std::max(sc.halfExtents.y, kMin),
                    std::max(sc.halfExtents.z, kMin));
        auto box = std::make_unique<btBoxShape>(h);
        // The margin rounds the corners inside the box; keep it small next to thin walls.
        box->setMargin(std::min(0.04f, 0.5f * std::min({h.x(), h.y(), h.z()})));
        s.shape = std::move(box);
        break;
      }
      case ColliderShape::Kind::Sphere: s.shape = std::make_unique<btSphereShape>(std::max(sc.radius, kMin)); break;
      case ColliderShape::Kind::Capsule: {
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

  // --- Own collision objects (static colliders, triggers, meshes) ---

  void RemoveOwn(ColliderSlot& s) {
    if (!s.own) return;
    dyn.removeCollisionObject(s.own.get());
    s.own.reset();
  }

  void AddOwn(ColliderSlot& s, const Collider& c) {
    RemoveOwn(s);
    if (!s.shape) return;  // an empty mesh
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(s.shape.get());
    int flags = s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    if (s.body) o->setActivationState(DISABLE_DEACTIVATION);
    o->setUserIndex(kColliderObject);
    o->setUserPointer(&s);
    s.pose = ColliderPose(c, c.shape());
    o->setWorldTransform(s.pose);
    o->setInterpolationWorldTransform(s.pose);
    s.own = std::move(o);
    dyn.addCollisionObject(s.own.get(), int(1u << s.layer), -1);
  }

  // --- Bodies ---

  void RebuildBody(BodySlot& b) {
    RigidBody* body = Resolve(b);
    if (!body) return;
    btVector3 v = b.rb->getLinearVelocity(), w = b.rb->getAngularVelocity();
    if (b.inWorld) dyn.removeRigidBody(b.rb.get());
    b.inWorld = false;
    std::sort(b.children.begin(), b.children.end(),
              [](const ColliderSlot* x, const ColliderSlot* y) { return x->order < y->order; });
    btTransform bodyPose = BodyPose(b);
    uint32_t group = 0;
    for (size_t i = 0; i < b.children.size(); ++i) {
      ColliderSlot& cs = *b.children[i];
      Collider* c = Resolve(cs);
      cs.child = int(i);
      cs.pose = bodyPose.inverse() * ColliderPose(*c, c->shape());
      group |= 1u << cs.layer;
    }
    b.empty = b.children.empty();
    b.direct = b.children.size() == 1 && SamePoseInBody(b.children[0]->pose, btTransform::getIdentity(), bodyPose);
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = b.placeholder.get();
    if (b.direct) {
      b.children[0]->pose = btTransform::getIdentity();
      shape = b.children[0]->shape.get();
    } else if (!b.empty) {
      compound = std::make_unique<btCompoundShape>(true, int(b.children.size()));
      for (ColliderSlot* cs : b.children) compound->addChildShape(cs->pose, cs->shape.get());
      shape = compound.get();
    }
    if (b.empty) group = 1u << std::clamp(world.Get(b.object)->layer(), 0, 31);
    b.rb->setCollisionShape(shape);
    b.compound = std::move(compound);
    b.group = group;

    bool wasKinematic = b.kinematic;
    b.kinematic = body->isKinematic;
    ApplyMass(b, *body);
    int flags = b.rb->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.empty) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.rb->setCollisionFlags(flags);
    if (b.kinematic) {
      b.rb->forceActivationState(DISABLE_DEACTIVATION);
      v = w = {0, 0, 0};
    } else {
      b.rb->forceActivationState(ACTIVE_TAG);
      b.rb->setDeactivationTime(0);
      // A body let go by a hand or a script starts at rest ("dropped, it falls straight down").
      if (wasKinematic) v = w = {0, 0, 0};
    }
    b.rb->setWorldTransform(bodyPose);
    b.rb->setInterpolationWorldTransform(bodyPose);
    b.motion->setWorldTransform(bodyPose);
    b.rb->setLinearVelocity(v);
    b.rb->setAngularVelocity(w);
    b.rb->setInterpolationLinearVelocity(v);
    b.rb->setInterpolationAngularVelocity(w);
    dyn.addRigidBody(b.rb.get(), int(group), -1);
    ApplyGravity(b, *body, true);
    ApplyConstraints(b, *body, true);
    ApplyDamping(b, *body, true);
    b.inWorld = true;
    b.dirty = false;
    SceneObject* o = world.Get(b.object);
    b.writtenPos = o->transform().position();
    b.writtenRot = o->transform().rotation();
  }

  // The inertia a compound of this one shape would have (the solid box around it). A direct
  // body keeps it, so a lone sphere or capsule turns as it did in a compound and as it does
  // with a second collider added, not by its own formula.
  static btVector3 CompoundInertia(const btCollisionShape& shape, btScalar m) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 l = hi - lo;
    btScalar x2 = l.x() * l.x(), y2 = l.y() * l.y(), z2 = l.z() * l.z();
    return btVector3(y2 + z2, x2 + z2, x2 + y2) * (m / 12);
  }

  void ApplyMass(BodySlot& b, const RigidBody& body) {
    b.mass = body.mass;
    if (b.kinematic) {
      b.rb->setMassProps(0, {0, 0, 0});
    } else {
      float m = std::max(body.mass, 0.0001f);
      btVector3 inertia(0, 0, 0);
      if (b.direct)
        inertia = CompoundInertia(*b.rb->getCollisionShape(), m);
      else
        b.rb->getCollisionShape()->calculateLocalInertia(m, inertia);
      b.rb->setMassProps(m, inertia);
    }
    b.rb->updateInertiaTensor();
  }

  void ApplyGravity(BodySlot& b, const RigidBody& body, bool force) {
    if (!force && b.gravity == body.useGravity) return;
    b.gravity = body.useGravity;
    int flags = b.rb->getFlags();
    if (b.gravity) {
      b.rb->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
      b.rb->setGravity(dyn.getGravity());
      b.rb->activate(true);
    } else {
      b.rb->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
      b.rb->setGravity({0, 0, 0});
    }
  }

  void ApplyConstraints(BodySlot& b, const RigidBody& body, bool force) {
    int c = int(body.constraints);
    if (!force && c == b.constraints) return;
    b.constraints = c;
    auto freeAxis = [&](RigidbodyConstraints f) { return HasFlag(body.constraints, f) ? 0.0f : 1.0f; };
    b.rb->setLinearFactor({freeAxis(RigidbodyConstraints::FreezePositionX),
                           freeAxis(RigidbodyConstraints::FreezePositionY),
                           freeAxis(RigidbodyConstraints::FreezePositionZ)});
    b.rb->setAngularFactor({freeAxis(RigidbodyConstraints::FreezeRotationX),
                            freeAxis(RigidbodyConstraints::FreezeRotationY),
                            freeAxis(RigidbodyConstraints::FreezeRotationZ)});
  }

  void ApplyDamping(BodySlot& b, const RigidBody& body, bool force) {
    if (!force && b.drag == body.drag && b.angularDrag == body.angularDrag) return;
    b.drag = body.drag;
    b.angularDrag = body.angularDrag;
    // Our drag is a rate per second; Bullet wants the fraction of speed lost per second.
    auto fraction = [](float rate) { return 1.0f - std::exp(-std::max(rate, 0.0f)); };
    b.rb->setDamping(fraction(b.drag), fraction(b.angularDrag));
  }

  // --- Membership: which body each collider moves with ---

  BodySlot* BodyFor(const Collider& c) const {
    RigidBody* rb = c.attachedRigidbody();
    return rb ? rb->slot_ : nullptr;
  }

  void Place(ColliderSlot& s, const Collider& c) {
    BodySlot* body = BodyFor(c);
    bool join = body && !c.isTrigger && s.kind != ColliderShape::Kind::Mesh && s.shape;
    bool placed = s.own || s.inCompound;
    if (placed && body == s.body && join == s.inCompound && s.trigger == c.isTrigger) return;
    if (s.inCompound) Leave(s);
    RemoveOwn(s);
    s.body = body;
    s.trigger = c.isTrigger;
    if (join) {
      s.inCompound = true;
      body->children.push_back(&s);
      body->dirty = anyBodyDirty = true;
    } else {
      if (body && s.kind == ColliderShape::Kind::Mesh && !c.isTrigger && !body->kinematic)
        Log::Warning(
            "MeshCollider on \"%s\": triangle meshes do not move with a dynamic body; it follows its "
            "transform instead",
            c.object().Path().c_str());
      AddOwn(s, c);
    }
  }

  void Leave(ColliderSlot& s) {
    if (!s.inCompound) return;
    auto& ch = s.body->children;
    ch.erase(std::remove(ch.begin(), ch.end(), &s), ch.end());
    s.body->dirty = anyBodyDirty = true;
    s.inCompound = false;
    s.child = -1;
  }

  void Flush() {
    if (membershipDirty) {
      membershipDirty = false;
      for (auto& s : colliders)
        if (Collider* c = Resolve(*s)) Place(*s, *c);
    }
    if (anyBodyDirty) {
      anyBodyDirty = false;
      for (auto& b : bodies)
        if (b->dirty) RebuildBody(*b);
    }
  }

  // Pushes transforms and settings changed since the last step into the simulation.
  void Sync() {
    for (auto& s : colliders) {
      Collider* c = Resolve(*s);
      if (!c) continue;
      SceneObject& o = c->object();
      ObjectId parent = o.transform().parentObject().id();
      if (parent != s->parentSeen || c->isTrigger != s->trigger) {
        s->parentSeen = parent;
        membershipDirty = true;
      }
      int layer = std::clamp(o.layer(), 0, 31);
      if (layer != s->layer) {
        s->layer = layer;
        if (s->inCompound)
          s->body->dirty = anyBodyDirty = true;
        else if (s->own)
          s->own->getBroadphaseHandle()->m_collisionFilterGroup = int(1u << layer);
      }
      if (UpdateShape(*s, *c)) {
        if (s->inCompound)
          s->body->dirty = anyBodyDirty = true;
        else {
          RemoveOwn(*s);  // placed again below with the new shape
          membershipDirty = true;
        }
      }
    }
    for (auto& b : bodies) {
      RigidBody* body = Resolve(*b);
      if (!body) continue;
      if (body->isKinematic != b->kinematic) {
        b->dirty = anyBodyDirty = true;
        membershipDirty = true;  // meshes and triggers on it change role too
      }
    }
    Flush();
    for (auto& s : colliders) {
      Collider* c = Resolve(*s);
      if (!c) continue;
      if (s->own) {
        btTransform p = ColliderPose(*c, c->shape());
        if (!(p == s->pose)) {
          s->pose = p;
          s->own->setWorldTransform(p);
          dyn.updateSingleAabb(s->own.get());
        }
      } else if (s->inCompound) {
        BodySlot& b = *s->body;
        btTransform bodyPose = BodyPose(b);
        btTransform p = bodyPose.inverse() * ColliderPose(*c, c->shape());
        if (SamePoseInBody(p, s->pose, bodyPose)) continue;
        if (b.direct) {
          b.dirty = anyBodyDirty = true;  // moved off the body's centre: it needs a compound now
        } else {
          s->pose = p;
          b.compound->updateChildTransform(s->child, p, true);
        }
      }
    }
    if (anyBodyDirty) Flush();
    for (auto& b : bodies) {
      RigidBody* body = Resolve(*b);
      if (!body || !b->inWorld) continue;
      if (body->mass != b->mass) ApplyMass(*b, *body);
      ApplyGravity(*b, *body, false);
      ApplyConstraints(*b, *body, false);
      ApplyDamping(*b, *body, false);
      SceneObject& o = *world.Get(b->object);
      Vec3 p = o.transform().position();
      Quat q = o.transform().rotation();
      if (b->kinematic) {
        btTransform t = Pose(p, q);
        b->motion->setWorldTransform(t);
        b->rb->setWorldTransform(t);
        dyn.updateSingleAabb(b->rb.get());
      } else if (!(p == b->writtenPos) || !(q == b->writtenRot)) {
        // Moved by code: carry the body there, keeping its velocity.
        btTransform t = Pose(p, q);
        b->rb->setWorldTransform(t);
        b->rb->setInterpolationWorldTransform(t);
        b->rb->activate(true);
        dyn.updateSingleAabb(b->rb.get());
      }
      b->writtenPos = p;
      b->writtenRot = q;
    }
  }

  void WriteBack() {
    for (auto& b : bodies) {
      if (!b->inWorld || b->kinematic || !b->rb->isActive()) continue;
      SceneObject* o = world.Get(b->object);
      if (!o) continue;
      const btTransform& t = b->rb->getWorldTransform();
      o->transform().SetPositionAndRotation(V(t.getOrigin()), VQ(t.getRotation()));
      b->writtenPos = o->transform().position();
      b->writtenRot = o->transform().rotation();
    }
  }

  // --- Events ---

  void Deliver(ObjectId target, const std::function<void(Component&)>& hook) {
    SceneObject* o = world.Get(target);
    if (!o || !o->activeInHierarchy()) return;
    std::vector<ComponentId> ids = o->componentIds();
    for (ComponentId id : ids) {
      Component* c = world.Get(id);
      if (c && c->isActiveAndEnabled()) hook(*c);
    }
  }

  // The objects that hear about a collider's contacts: its own and its body's.
  std::vector<ObjectId> Listeners(const Collider& c) const {
    std::vector<ObjectId> out{c.objectId()};
    const RigidBody* body = c.slot_ && c.slot_->body ? Resolve(*c.slot_->body) : c.attachedRigidbody();
    if (body && body->objectId() != c.objectId()) out.push_back(body->objectId());
    return out;
  }

  void Dispatch(const Event& e) {
    Collider* a = static_cast<Collider*>(world.Get(e.a));
    Collider* b = static_cast<Collider*>(world.Get(e.b));
    if (!a || !b) return;
    if ((e.kind == Event::Enter || e.kind == Event::Stay) && !Has(triggerPairs, Key(e.a, e.b)))
      return;  // ended by a hook earlier in this dispatch; its exit went out then
    auto side = [&](ComponentId self, ComponentId other, bool first) {
      Collider* s = static_cast<Collider*>(world.Get(self));
      Collider* o = static_cast<Collider*>(world.Get(other));
      if (!s || !o) return;
      if (e.kind == Event::Contact) {
        Collision col;
        col.object = o->object().ref();
        col.collider = Ref<Collider>(o);
        col.rigidbody = Ref<RigidBody>(o->attachedRigidbody());
        col.point = e.point;
        col.normal = first ? e.normalTowardA : -e.normalTowardA;
        col.relativeVelocity = first ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
        for (ObjectId t : Listeners(*s)) Deliver(t, [&](Component& c) { c.OnCollisionEnter(col); });
        return;
      }
      for (ObjectId t : Listeners(*s)) {
        Deliver(t, [&](Component& c) {
          Collider* other2 = static_cast<Collider*>(world.Get(other));
          if (!other2) return;
          if (e.kind == Event::Enter)
            c.OnTriggerEnter(*other2);
          else if (e.kind == Event::Stay)
            c.OnTriggerStay(*other2);
          else
            c.OnTriggerExit(*other2);
        });
      }
    };
    side(e.a, e.b, true);
    side(e.b, e.a, false);
  }

  // Runs queued events unless a dispatch is already running (which will get to them).
  void DrainPending() {
    if (dispatching) return;
    dispatching = true;
    for (drainAt = 0; drainAt < pending.size(); ++drainAt) {
      Event e = pending[drainAt];
      Dispatch(e);
    }
    pending.clear();
    dispatching = false;
  }

  void CollectStepEvents() {
    PairSet& curTrig = stepTriggers;
    curTrig.clear();
    std::vector<Touch>& curTouch = stepTouches;
    curTouch.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      int points = m->getNumContacts();
      if (!points) continue;
      const btCollisionObject* o0 = m->getBody0();
      const btCollisionObject* o1 = m->getBody1();
      Role r0 = RoleOf(o0), r1 = RoleOf(o1);
      if (r0.none || r1.none || !(r0.body || r1.body)) continue;
      bool trig = r0.trigger || r1.trigger;
      for (int j = 0; j < points; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        ColliderSlot* c0 = SlotOf(o0, pt.m_index0);
        ColliderSlot* c1 = SlotOf(o1, pt.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        float d = pt.getDistance();
        PairKey k = Key(c0->id, c1->id);
        if (trig) {
          if (d <= 0 && (curTrig.empty() || curTrig.back() != k)) curTrig.push_back(k);
          continue;
        }
        // Points of one manifold mostly name the same pair: keep the closest at once, so the
        // sort below sees about one entry per pair rather than one per point.
        if (!curTouch.empty() && curTouch.back().key == k) {
          if (!(d < curTouch.back().minDistance)) continue;
          curTouch.pop_back();
        }
        auto vel = [](const ColliderSlot* s) { return s->body ? V(s->body->preVelocity) : Vec3{}; };
        bool firstIs0 = k.first == c0->id;
        Vec3 nrm = V(pt.m_normalWorldOnB);  // from body 1 toward body 0
        curTouch.push_back({k, uint32_t(curTouch.size()), d,
                            V((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), firstIs0 ? nrm : -nrm,
                            firstIs0 ? vel(c0) : vel(c1), firstIs0 ? vel(c1) : vel(c0)});
      }
    }
    std::sort(curTrig.begin(), curTrig.end());
    curTrig.erase(std::unique(curTrig.begin(), curTrig.end()), curTrig.end());
    // Per pair the closest point speaks for the contact (the first of equals, as found).
    std::sort(curTouch.begin(), curTouch.end(),
              [](const Touch& a, const Touch& b) { return a.key != b.key ? a.key < b.key : a.seq < b.seq; });
    size_t kept = 0;
    for (size_t i = 0; i < curTouch.size(); ++i) {
      if (kept && curTouch[kept - 1].key == curTouch[i].key) {
        if (curTouch[i].minDistance < curTouch[kept - 1].minDistance) curTouch[kept - 1] = curTouch[i];
      } else {
        curTouch[kept++] = curTouch[i];
      }
    }
    curTouch.resize(kept);
    // Trigger transitions: leaving first, then entering, then staying.
    for (const PairKey& k : triggerPairs)
      if (!Has(curTrig, k)) pending.push_back({Event::Exit, k.first, k.second, {}, {}, {}, {}});
    for (const PairKey& k : curTrig)
      if (!Has(triggerPairs, k)) pending.push_back({Event::Enter, k.first, k.second, {}, {}, {}, {}});
    for (const PairKey& k : curTrig)
      if (Has(triggerPairs, k)) pending.push_back({Event::Stay, k.first, k.second, {}, {}, {}, {}});
    triggerPairs.swap(curTrig);
    // Solid contacts begin when the shapes meet and last while Bullet keeps the contact.
    PairSet& touching = stepTouching;
    touching.clear();
    for (const Touch& t : curTouch) {
      const PairKey& k = t.key;
      bool was = Has(contactPairs, k);
      if (!was && t.minDistance > 0) continue;
      touching.push_back(k);  // curTouch is sorted by key, so this stays sorted
      if (!was)
        pending.push_back({Event::Contact, k.first, k.second, t.point, t.normalTowardFirst, t.vFirst, t.vSecond});
    }
    contactPairs.swap(touching);
  }

  // A collider leaving the world: its overlaps end now, and both sides hear of it.
  void EndPairsOf(ComponentId id) {
    auto involves = [id](const PairKey& k) { return k.first == id || k.second == id; };
    // A pair whose enter is still queued behind the event being delivered was never announced:
    // its enter is dropped (the pair is gone) and it gets no exit either.
    auto enterQueued = [&](const PairKey& k) {
      for (size_t j = dispatching ? drainAt + 1 : 0; j < pending.size(); ++j)
        if (pending[j].kind == Event::Enter && Key(pending[j].a, pending[j].b) == k) return true;
      return false;
    };
    for (const PairKey& k : triggerPairs)
      if (involves(k) && !enterQueued(k)) pending.push_back({Event::Exit, k.first, k.second, {}, {}, {}, {}});
    triggerPairs.erase(std::remove_if(triggerPairs.begin(), triggerPairs.end(), involves), triggerPairs.end());
    contactPairs.erase(std::remove_if(contactPairs.begin(), contactPairs.end(), involves), contactPairs.end());
  }

  // --- Queries ---

  bool HitTriggers(QueryTriggers q) const {
    return q == QueryTriggers::UseGlobal ? Physics::queriesHitTriggers : q == QueryTriggers::Collide;
  }

  bool Accepts(const btCollisionObject* o, bool triggers) const {
    Role r = RoleOf(o);
    if (r.none) return false;
    return !(r.trigger && !triggers);
  }

  // Layers are read from the object at query time, so a layer changed by code counts at once.
  bool OnLayers(const ColliderSlot& s, LayerMask mask) const {
    SceneObject* o = world.Get(s.object);
    return o && ((1u << std::clamp(o->layer(), 0, 31)) & mask) != 0;
  }

  // Whether a ray starting at `p` starts inside the collider (such colliders are not hit).
  bool StartsInside(const ColliderSlot& s, const btCollisionObject* o, const btVector3& p) const {
    if (s.kind == ColliderShape::Kind::Mesh) return false;
    btTransform t = s.inCompound ? o->getWorldTransform() * s.pose : o->getWorldTransform();
    btVector3 local = t.invXform(p);
    ColliderShape cs;
    cs.kind = s.kind;
    cs.direction = s.direction;
    return InsideScaledShape(cs, s.scaled, V(local));
  }

  struct RayCallback : btCollisionWorld::RayResultCallback {
    const Impl& impl;
    LayerMask mask;
    bool triggers;
    bool all;
    btVector3 from, to;
    struct Hit {
      ColliderSlot* slot;
      btScalar fraction;
      btVector3 normal;
    };
    std::vector<Hit> hits;
    RayCallback(const Impl& i, LayerMask m, bool t, bool a, btVector3 f, btVector3 e)
        : impl(i), mask(m), triggers(t), all(a), from(f), to(e) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return impl.Accepts(static_cast<btCollisionObject*>(proxy->m_clientObject), triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderSlot* s = SlotOf(r.m_collisionObject, child);
      if (!s || !impl.OnLayers(*s, mask)) return m_closestHitFraction;
      if (impl.StartsInside(*s, r.m_collisionObject, from)) return m_closestHitFraction;
      btVector3 n =
          normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      if (n.dot(to - from) > 0) n = -n;
      if (all) {
        hits.push_back({s, r.m_hitFraction, n});
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep going to the end of the ray
      }
      if (hits.empty())
        hits.push_back({s, r.m_hitFraction, n});
      else
        hits[0] = {s, r.m_hitFraction, n};
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      return r.m_hitFraction;
    }
  };

  void FillHit(const RayCallback::Hit& h, const Vec3& origin, const Vec3& dir, float length, RaycastHit& out) const {
    Collider* c = Resolve(*h.slot);
    out.collider = Ref<Collider>(c);
    out.object = c ? c->object().ref() : ObjectRef();
    out.distance = float(h.fraction) * length;
    out.point = origin + dir * out.distance;
    out.normal = V(h.normal).Normalized();
  }

  std::vector<RayCallback::Hit> CastRay(const Vec3& origin, const Vec3& dir, float length, LayerMask mask,
                                        QueryTriggers q, bool all) {
    Flush();
    btVector3 from = B(origin), to = B(origin + dir * length);
    RayCallback cb(*this, mask, HitTriggers(q), all, from, to);
    dyn.rayTest(from, to, cb);
    return std::move(cb.hits);
  }

  // Overlap of a query shape at a pose with every collider, by exact contact.
  std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, LayerMask mask, QueryTriggers q) {
    Flush();
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    struct Callback : btCollisionWorld::ContactResultCallback {
      const Impl& impl;
      const btCollisionObject* probe;
      LayerMask mask;
      bool triggers;
      std::vector<ColliderSlot*> found;
      Callback(const Impl& i, const btCollisionObject* p, LayerMask m, bool t)
          : impl(i), probe(p), mask(m), triggers(t) {}
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        return impl.Accepts(static_cast<btCollisionObject*>(proxy->m_clientObject), triggers);
      }
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                               const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* w = firstIsProbe ? w1 : w0;
        int index = w->m_index >= 0 ? w->m_index : (firstIsProbe ? index1 : index0);
        ColliderSlot* s = SlotOf(w->getCollisionObject(), index);
        if (s && impl.OnLayers(*s, mask) && std::find(found.begin(), found.end(), s) == found.end()) found.push_back(s);
        return 0;
      }
    } cb(*this, &probe, mask, HitTriggers(q));
    dyn.contactTest(&probe, cb);
    std::vector<Collider*> out;
    for (ColliderSlot* s : cb.found)
      if (Collider* c = Resolve(*s)) out.push_back(c);
    SortBySceneOrder(out);
    return out;
  }

  // Depth-first scene order: sibling positions from the root down, then the component's place
  // on its object.
  static void SortBySceneOrder(std::vector<Collider*>& list) {
    if (list.size() < 2) return;
    auto keyOf = [](const Collider* c) {
      std::vector<int> k;
      for (const Transform* t = &c->transform(); t; t = t->parent()) k.push_back(t->GetSiblingIndex());
      std::reverse(k.begin(), k.end());
      const auto& ids = c->object().componentIds();
      k.push_back(int(std::find(ids.begin(), ids.end(), c->componentId()) - ids.begin()));
      return k;
    };
    std::vector<std::pair<std::vector<int>, Collider*>> keyed;
    for (Collider* c : list) keyed.emplace_back(keyOf(c), c);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < list.size(); ++i) list[i] = keyed[i].second;
  }
};

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() {
  // Components that outlive us (a world torn down out of order) must not point into freed slots.
  for (auto& c : impl_->colliders)
    if (auto* col = impl_->Resolve(*c)) col->slot_ = nullptr;
  for (auto& b : impl_->bodies)
    if (auto* body = impl_->Resolve(*b)) body->slot_ = nullptr;
}

void PhysicsWorld::Add(Collider& c) {
  if (c.slot_) return;
  auto s = std::make_unique<ColliderSlot>();
  s->id = c.componentId();
  s->object = c.objectId();
  s->order = impl_->nextOrder++;
  s->kind = c.shape().kind;
  s->layer = std::clamp(c.object().layer(), 0, 31);
  s->parentSeen = c.transform().parentObject().id();
  s->trigger = c.isTrigger;
  impl_->UpdateShape(*s, c);
  c.slot_ = s.get();
  impl_->colliders.push_back(std::move(s));
  impl_->membershipDirty = true;
}

void PhysicsWorld::Remove(Collider& c) {
  ColliderSlot* s = c.slot_;
  if (!s) return;
  impl_->Leave(*s);
  impl_->RemoveOwn(*s);
  impl_->EndPairsOf(s->id);
  c.slot_ = nullptr;
  auto& list = impl_->colliders;
  list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == s; }));
  impl_->DrainPending();
}

void PhysicsWorld::Add(RigidBody& body) {
  if (body.slot_) return;
  auto b = std::make_unique<BodySlot>();
  b->id = body.componentId();
  b->object = body.objectId();
  b->order = impl_->nextOrder++;
  b->placeholder = std::make_unique<btSphereShape>(0.05f);
  b->motion = std::make_unique<btDefaultMotionState>(impl_->BodyPose(*b));
  btRigidBody::btRigidBodyConstructionInfo info(std::max(body.mass, 0.0001f), b->motion.get(), b->placeholder.get());
  b->rb = std::make_unique<btRigidBody>(info);
  b->rb->setUserIndex(kBodyObject);
  b->rb->setUserPointer(b.get());
  b->rb->setLinearVelocity(B(body.velocity_));
  b->rb->setAngularVelocity(B(body.angularVelocity_));
  b->kinematic = body.isKinematic;
  body.slot_ = b.get();
  impl_->bodies.push_back(std::move(b));
  body.slot_->dirty = impl_->anyBodyDirty = true;
  // Colliders here and below now move with this body.
  impl_->membershipDirty = true;
}

void PhysicsWorld::Remove(RigidBody& body) {
  BodySlot* b = body.slot_;
  if (!b) return;
  body.velocity_ = V(b->rb->getLinearVelocity());
  body.angularVelocity_ = V(b->rb->getAngularVelocity());
  if (b->inWorld) impl_->dyn.removeRigidBody(b->rb.get());
  b->inWorld = false;
  for (auto& s : impl_->colliders) {
    if (s->body != b) continue;
    s->inCompound = false;
    s->child = -1;
    s->body = nullptr;
    if (Collider* c = impl_->Resolve(*s)) impl_->AddOwn(*s, *c);  // static until placed again
  }
  body.slot_ = nullptr;
  auto& list = impl_->bodies;
  list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == b; }));
  impl_->membershipDirty = true;
}

void PhysicsWorld::OnPhysicsStep(float step) {
  Impl& m = *impl_;
  m.Sync();
  for (auto& b : m.bodies) b->preVelocity = b->inWorld ? b->rb->getLinearVelocity() : btVector3(0, 0, 0);
  // No sub-steps: exactly one simulation step of the fixed length.
  m.dyn.stepSimulation(step, 0, step);
  m.WriteBack();
}

void PhysicsWorld::OnAfterPhysicsStep() {
  impl_->CollectStepEvents();
  impl_->DrainPending();
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

void PhysicsWorld::Flush() {
  for (auto& b : impl_->bodies)
    if (RigidBody* body = impl_->Resolve(*b); body && body->isKinematic != b->kinematic)
      b->dirty = impl_->anyBodyDirty = true;
  impl_->Flush();
  for (auto& b : impl_->bodies) {
    RigidBody* body = impl_->Resolve(*b);
    if (!body || !b->inWorld) continue;
    if (body->mass != b->mass) impl_->ApplyMass(*b, *body);
    impl_->ApplyGravity(*b, *body, false);
    impl_->ApplyConstraints(*b, *body, false);
    impl_->ApplyDamping(*b, *body, false);
  }
}

Vec3 PhysicsWorld::gravity() const { return V(impl_->dyn.getGravity()); }

void PhysicsWorld::SetGravity(const Vec3& g) {
  impl_->dyn.setGravity(B(g));
  for (auto& b : impl_->bodies)
    if (b->inWorld && b->gravity) {
      b->rb->setGravity(B(g));
      b->rb->activate(true);
    }
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask layerMask, QueryTriggers triggers) {
  Vec3 dir = direction.Normalized();
  if (dir.SquaredLength() == 0 || !(maxDistance > 0)) return false;
  float length = std::min(maxDistance, 1e5f);
  auto hits = impl_->CastRay(origin, dir, length, layerMask, triggers, false);
  if (hits.empty()) return false;
  impl_->FillHit(hits[0], origin, dir, length, hit);
  return hit.collider.IsAlive();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 LayerMask layerMask, QueryTriggers triggers) {
  std::vector<RaycastHit> out;
  Vec3 dir = direction.Normalized();
  if (dir.SquaredLength() == 0 || !(maxDistance > 0)) return out;
  float length = std::min(maxDistance, 1e5f);
  auto hits = impl_->CastRay(origin, dir, length, layerMask, triggers, true);
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
  std::vector<ColliderSlot*> seen;
  for (const auto& h : hits) {
    if (std::find(seen.begin(), seen.end(), h.slot) != seen.end()) continue;
    seen.push_back(h.slot);
    RaycastHit r;
    impl_->FillHit(h, origin, dir, length, r);
    if (r.collider.IsAlive()) out.push_back(r);
  }
  return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask layerMask,
                                                   QueryTriggers triggers) {
  btSphereShape sphere(std::max(radius, 1e-4f));
  return impl_->Overlap(sphere, btTransform(btQuaternion::getIdentity(), B(center)), layerMask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents, LayerMask layerMask,
                                                QueryTriggers triggers) {
  btVector3 h(std::max(std::abs(halfExtents.x), 1e-4f), std::max(std::abs(halfExtents.y), 1e-4f),
              std::max(std::abs(halfExtents.z), 1e-4f));
  btBoxShape box(h);
  box.setMargin(std::min(0.04f, 0.5f * std::min({h.x(), h.y(), h.z()})));
  return impl_->Overlap(box, btTransform(btQuaternion::getIdentity(), B(center)), layerMask, triggers);
}

size_t PhysicsWorld::triggerPairCount() const { return impl_->triggerPairs.size(); }
size_t PhysicsWorld::contactPairCount() const { return impl_->contactPairs.size(); }

// ---------------------------------------------------------------------------------------------

Transform* RaycastHit::transform() const {
  SceneObject* o = object.Get();
  return o ? &o->transform() : nullptr;
}

RigidBody* RaycastHit::rigidbody() const {
  Collider* c = collider.Get();
  return c ? c->attachedRigidbody() : nullptr;
}

Transform* Collision::transform() const {
  SceneObject* o = object.Get();
  return o ? &o->transform() : nullptr;
}

namespace {
PhysicsWorld* CurrentPhysics() {
  World* w = World::Current();
  if (!w) {
    static bool reported = false;
    if (!reported) Log::Error("physics query with no world running; it finds nothing");
    reported = true;
    return nullptr;
  }
  return &w->System<PhysicsWorld>();
}
}  // namespace

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask layerMask, QueryTriggers triggers) {
  PhysicsWorld* pw = CurrentPhysics();
  return pw && pw->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            LayerMask layerMask, QueryTriggers triggers) {
  PhysicsWorld* pw = CurrentPhysics();
  return pw ? pw->RaycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, LayerMask layerMask,
                                              QueryTriggers triggers) {
  PhysicsWorld* pw = CurrentPhysics();
  return pw ? pw->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, LayerMask layerMask,
                                           QueryTriggers triggers) {
  PhysicsWorld* pw = CurrentPhysics();
  return pw ? pw->OverlapBox(center, halfExtents, layerMask, triggers) : std::vector<Collider*>{};
}

Ray Physics::ViewRay(const Transform& camera, float fovYDeg, Vec2 screenPoint, Vec2 screenSize) {
  float w = std::max(screenSize.x, 1.0f), h = std::max(screenSize.y, 1.0f);
  float tanHalf = std::tan(std::clamp(fovYDeg, 1.0f, 179.0f) * kDegToRad * 0.5f);
  float nx = 2 * screenPoint.x / w - 1, ny = 2 * screenPoint.y / h - 1;
  Vec3 local{nx * tanHalf * (w / h), ny * tanHalf, 1};
  return {camera.position(), (camera.rotation() * local).Normalized()};
}

LayerMask Physics::Mask(const std::vector<std::string>& layerNames) {
  const ProjectSettings& ps = ProjectSettings::Get();
  LayerMask mask = 0;
  for (const std::string& name : layerNames) {
    uint32_t bit = ps.LayerMask({name});
    if (!bit) {
      static std::set<std::string> reported;
      if (reported.insert(name).second) Log::Error("layer mask: no layer is named \"%s\"", name.c_str());
    }
    mask |= bit;
  }
  return mask;
}

LayerMask Physics::Mask(std::initializer_list<int> layers) {
  LayerMask mask = 0;
  for (int l : layers)
    if (l >= 0 && l < 32) mask |= 1u << l;
  return mask;
}

int Physics::NameToLayer(const std::string& name) { return ProjectSettings::Get().LayerIndex(name); }

Vec3 Physics::gravity() {
  World* w = World::Current();
  return w ? w->System<PhysicsWorld>().gravity() : Vec3{0, -9.81f, 0};
}

void Physics::SetGravity(const Vec3& g) {
  if (World* w = World::Current()) w->System<PhysicsWorld>().SetGravity(g);
}

}  // namespace vesper

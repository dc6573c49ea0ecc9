// Private to platform/physics .cpp files: the physics world's state on Bullet. One collision
// object per static, trigger or mesh collider, one rigid body per RigidBody (shaped as its lone
// centred collider, or else as a compound of its solid colliders).
//
// The work is spread over files by subject: shapes (PhysicsShapes.cpp), body membership and
// the sync with transforms (PhysicsBodies.cpp), trigger and contact tracking
// (PhysicsContacts.cpp), ray casts and overlaps (PhysicsQueries.cpp), and the public face of
// the world (Physics.cpp). Bullet's headers are included by those files alone: here Bullet's
// classes are only named and held by pointer, so this header includes no third-party header.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsShapes.h"
#include "platform/physics/RigidBody.h"

class btBroadphaseProxy;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btQuaternion;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
class btSphereShape;
class btTransform;
class btTriangleIndexVertexArray;
class btVector3;
struct btDbvtBroadphase;
struct btDefaultMotionState;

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
  std::vector<float> meshVertices;  // Bullet's scalars (PhysicsShapes.cpp checks they are float)
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  // Its own collision object when not part of a body's compound.
  std::unique_ptr<btCollisionObject> own;
  bool ownFollows = false;  // `own` moves with a body, so it never sleeps
  // World pose (own) or pose in the body; identity to begin with. On the heap so this header
  // needs no Bullet type whole; it is read only when the collider moved or its body is rebuilt.
  std::unique_ptr<btTransform> pose;
  uint32_t stamp = 0;  // the sync that last listed it as changed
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
  bool moved = true;  // its object moved since the last sync
  Vec3 preVelocity;   // its velocity before the step, for the contacts it began
};

// Between Vesper's and Bullet's vectors. Templates, so that only the .cpp files that call them
// need Bullet's types whole, and the calls stay inline.
template <class BtVector3 = btVector3>
BtVector3 B(const Vec3& v) {
  return BtVector3(v.x, v.y, v.z);
}
template <class BtVector3>
Vec3 V(const BtVector3& v) {
  return {v.x(), v.y(), v.z()};
}
template <class BtQuaternion = btQuaternion>
BtQuaternion BQ(const Quat& q) {
  return BtQuaternion(q.x, q.y, q.z, q.w);
}
template <class BtQuaternion>
Quat VQ(const BtQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}

/// What a collision object stands for, as far as pair filtering and contacts care.
struct Role {
  bool none = true;
  bool trigger = false;
  bool dynamic = false;
  const BodySlot* body = nullptr;
};
Role RoleOf(const btCollisionObject* o);

/// Which pairs Bullet looks at and how a trigger's sphere-box pairs are tested, installed on a
/// world's broadphase and dispatcher (PhysicsContacts.cpp), which use them until torn down.
struct PairRules;
struct PairRulesDeleter {
  void operator()(PairRules* r) const;
};
std::unique_ptr<PairRules, PairRulesDeleter> InstallPairRules(btDbvtBroadphase& broadphase,
                                                              btCollisionDispatcher& dispatcher,
                                                              btDefaultCollisionConfiguration& config);

/// The collider a collision object (and, for a compound, its child index) stands for.
ColliderSlot* SlotOf(const btCollisionObject* o, int childIndex);

using PairKey = std::pair<ComponentId, ComponentId>;
inline PairKey Key(ComponentId a, ComponentId b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }
// Pair sets are sorted vectors: a step rebuilds them from the manifolds, and allocating a tree
// node per pair and step cost about a fifth of a step with 150 bodies.
using PairSet = std::vector<PairKey>;
inline bool Has(const PairSet& set, const PairKey& k) { return std::binary_search(set.begin(), set.end(), k); }

struct Event {
  enum Kind { Exit, Enter, Stay, Contact } kind;
  ComponentId a, b;
  Vec3 point;
  Vec3 normalTowardA;
  Vec3 velocityA, velocityB;
};

/// One hit of a ray cast, before it is turned into a RaycastHit.
struct RayHit {
  ColliderSlot* slot;
  float fraction;
  Vec3 normal;
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
  using ColliderSlot = physics_detail::ColliderSlot;
  using BodySlot = physics_detail::BodySlot;
  using PairSet = physics_detail::PairSet;
  using PairKey = physics_detail::PairKey;
  using Event = physics_detail::Event;

  explicit Impl(World& w);
  ~Impl();

  World& world;
  // Bullet's world and its parts, made in this order by the constructor. Held by pointer so
  // this header names them only; a step reaches each a handful of times.
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
  btDiscreteDynamicsWorld& dyn;
  std::unique_ptr<physics_detail::PairRules, physics_detail::PairRulesDeleter> pairRules;

  std::vector<std::unique_ptr<ColliderSlot>> colliders;  // in the order they joined
  std::vector<std::unique_ptr<BodySlot>> bodies;
  uint64_t colliderEdits = 0;  // colliders joined or left
  size_t nextOrder = 0;
  bool membershipDirty = true;
  bool anyBodyDirty = false;

  // What changed since the last sync. Objects with a collider or body are watched (see
  // Transform::Watch), so a sync looks only at colliders whose object moved or changed layer,
  // that joined, or that announced a change; one that stays put costs nothing per step,
  // however deep in the scene it sits.
  std::vector<ComponentId> recheck;  // colliders joined or announced (ShapeChanged)
  std::vector<ObjectId> moved;       // scratch of GatherChanged
  std::vector<ColliderSlot*> changed;
  uint32_t syncStamp = 0;
  // What each component class a moved object carries is to the sync (a Collider, a RigidBody
  // or neither), learnt once per class: casting each of a moving figure's components twice a
  // step cost more than the rest of the sync.
  enum class PhysicsRole : uint8_t { None, Collider, Body };
  std::unordered_map<const std::type_info*, PhysicsRole> roleOfClass;
  PhysicsRole RoleOfClass(Component& c);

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

  template <class BtTransform = btTransform>
  static BtTransform Pose(const Vec3& p, const Quat& q) {
    return BtTransform(physics_detail::BQ(q), physics_detail::B(p));
  }
  /// The collider's shape pose in the world: its centre, turned with its object.
  static btTransform ColliderPose(const Collider& c, const ColliderShape& s);
  btTransform BodyPose(const BodySlot& b) const;

  // --- Shapes (PhysicsShapes.cpp) ---
  /// Rebuilds the shape if what it is made from changed. Returns true if it did.
  bool UpdateShape(ColliderSlot& s, const Collider& c);
  void RemoveOwn(ColliderSlot& s);
  /// Gives a collider outside any body's compound its own collision object.
  void AddOwn(ColliderSlot& s, const Collider& c);

  // Static colliders (no body) sleep: Bullet then neither refreshes their bounds nor tests them
  // against sleeping bodies each step, which was most of a quiet level's step. One that joins,
  // moves or changes layer is awake for the next step, so what it now touches is found.
  std::vector<btCollisionObject*> wokenStatics;
  size_t followers = 0;  // own collision objects that move with a body
  void WakeStatic(btCollisionObject& o);
  void SleepStatics();

  // A step in which every collision object sleeps does nothing in Bullet but keep its broadphase
  // tidy: sleeping bodies are not moved, sleeping pairs are not tested, and sleeping islands are
  // not solved. Such a step runs only that housekeeping and what Bullet does to every sleeping
  // body (velocities and forces cleared), so it ends exactly where the whole step would.
  bool quietStep = false;
  bool skipQuietSteps = true;
  size_t quietSteps = 0;
  /// Whether the step about to run is such a step: no static woken, nothing that follows a
  /// body, and every body asleep (a kinematic one never is).
  bool Quiet() const;
  /// Runs a quiet step. Returns false if the broadphase dropped a pair doing so.
  bool StepQuiet();
  // Whether the contact manifolds may differ from those CollectStepEvents last read: set by
  // any step that runs Bullet's narrow phase and by anything that adds or removes a collision
  // object. While it is clear, a quiet step's events are the last step's pairs staying.
  bool manifoldsTouched = true;

  // --- Bodies, membership and sync (PhysicsBodies.cpp) ---
  void RebuildBody(BodySlot& b);
  void ApplyMass(BodySlot& b, const RigidBody& body);
  void ApplyGravity(BodySlot& b, const RigidBody& body, bool force);
  void ApplyConstraints(BodySlot& b, const RigidBody& body, bool force);
  void ApplyDamping(BodySlot& b, const RigidBody& body, bool force);
  BodySlot* BodyFor(const Collider& c) const;
  /// Puts the collider where it belongs: in its body's compound or on its own.
  void Place(ColliderSlot& s, const Collider& c);
  void Leave(ColliderSlot& s);
  /// Applies joins, leaves and body rebuilds that are due.
  void Flush();
  /// Lists in `changed` the colliders to look at (all of them when `everything`), and marks
  /// bodies whose object moved.
  void GatherChanged(bool everything);
  /// Pushes transforms and settings changed since the last sync into the simulation; with
  /// `everything`, every collider's and body's.
  void Sync(bool everything);
  /// Dynamic bodies' poses back to their objects.
  void WriteBack();

  // --- Triggers and contacts (PhysicsContacts.cpp) ---
  /// Calls `hook(Component&)` on the object's enabled components; with `only` (Hook:: bits), on
  /// those whose type overrides one of those hooks. A template, not a std::function: a stay
  /// goes out every step, and wrapping its hook cost an allocation per side.
  template <class HookFn>
  void Deliver(ObjectId target, const HookFn& hook, uint8_t only = 0);
  /// The objects that hear about a collider's contacts: its own and its body's.
  struct ListenerIds {
    ObjectId ids[2];
    int count = 0;
    const ObjectId* begin() const { return ids; }
    const ObjectId* end() const { return ids + count; }
  };
  ListenerIds Listeners(const Collider& c) const;
  void Dispatch(const Event& e);
  /// Runs queued events unless a dispatch is already running (which will get to them).
  void DrainPending();
  void CollectStepEvents();
  /// A collider leaving the world: its overlaps end now, and both sides hear of it.
  void EndPairsOf(ComponentId id);

  // --- Queries (PhysicsQueries.cpp) ---
  /// RayMayReachTag's colliders whose object carries a tag, kept per tag asked for: a sight
  /// ray's test then reads a few slots rather than every collider's object. Rebuilt when a
  /// collider joins or leaves or any tag changes; bounds, layers and trigger settings are read
  /// at query time, so a collider that moves or changes layer counts at once.
  struct TaggedColliders {
    std::string tag;
    uint64_t colliderEdits = 0, tagEdits = 0;
    std::vector<ColliderSlot*> slots;
  };
  std::vector<TaggedColliders> tagged;
  const std::vector<ColliderSlot*>& CollidersTagged(std::string_view tag);

  bool HitTriggers(QueryTriggers q) const;
  /// Whether a query may hit the object: not a trigger unless `triggers`, and with a collider on
  /// `mask` (for a body, any of its colliders).
  bool Accepts(const btCollisionObject* o, bool triggers, LayerMask mask) const;
  /// Layers are read from the object at query time, so a layer changed by code counts at once.
  bool OnLayers(const ColliderSlot& s, LayerMask mask) const;
  /// Whether a ray starting at `p` starts inside the collider (such colliders are not hit).
  bool StartsInside(const ColliderSlot& s, const btCollisionObject* o, const btVector3& p) const;
  void FillHit(const physics_detail::RayHit& h, const Vec3& origin, const Vec3& dir, float length,
               RaycastHit& out) const;
  std::vector<physics_detail::RayHit> CastRay(const Vec3& origin, const Vec3& dir, float length, LayerMask mask,
                                              QueryTriggers q, bool all);
  /// Overlap of a query shape at a pose with every collider, by exact contact.
  std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, LayerMask mask, QueryTriggers q);
  /// Depth-first scene order: sibling positions from the root down, then the component's place
  /// on its object.
  static void SortBySceneOrder(std::vector<Collider*>& list);
};

}  // namespace vesper

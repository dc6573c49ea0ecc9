// Rigid bodies on Bullet and which colliders make up each one's shape; the sync that carries
// transforms and settings into the simulation before a step and dynamic bodies' poses back
// after it.
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace vesper {

namespace physics_detail {

namespace {
// Whether two poses of a collider in its body agree to rounding. The pose in the body is worked
// out from world poses, so its last bits wobble whenever the body turns (more so far from the
// origin, `bodyPose` being where the body is); taking that for a move would refresh the body's
// shape every step, and rebuilding a body also restarts its count towards sleep.
bool SamePoseInBody(const btTransform& a, const btTransform& b, const btTransform& bodyPose) {
  // The allowed shift grows with distance from the origin, as float rounding does: 1e-5 for a body
  // at the origin, about 1e-3 for one 99 units away.
  constexpr btScalar kTurn = 1e-5f, kShift = 1e-5f;
  btScalar shift = kShift * (1 + bodyPose.getOrigin().length());
  if ((a.getOrigin() - b.getOrigin()).length2() > shift * shift) return false;
  // Each row of the rotation matrix is compared as a vector, with squared lengths to spare the
  // root. One row out of tolerance is enough to count as a turn.
  for (int i = 0; i < 3; ++i)
    if ((a.getBasis()[i] - b.getBasis()[i]).length2() > kTurn * kTurn) return false;
  return true;
}

// The inertia a compound of this one shape would have (the solid box around it). A direct
// body keeps it, so a lone sphere or capsule turns as it did in a compound and as it does
// with a second collider added, not by its own formula.
btVector3 CompoundInertia(const btCollisionShape& shape, btScalar m) {
  btVector3 lo, hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 l = hi - lo;
  btScalar x2 = l.x() * l.x(), y2 = l.y() * l.y(), z2 = l.z() * l.z();
  // Solid box formula, m/12 times the sum of the squares of the other two sides. A 1 x 2 x 1 box
  // of mass 12 gives (4+1, 1+1, 1+4) * 1 = (5, 2, 5).
  return btVector3(y2 + z2, x2 + z2, x2 + y2) * (m / 12);
}
}  // namespace

Vec3 BodyVelocity(const BodySlot& b) { return V(b.rb->getLinearVelocity()); }
void SetBodyVelocity(BodySlot& b, const Vec3& v) {
  if (b.kinematic) return;
  b.rb->setLinearVelocity(B(v));
  // A zero velocity does not wake the body, so code that keeps stopping a resting body lets it
  // sleep.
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
  // Bullet does not integrate a sleeping body, so a push has to wake it first.
  rb.activate(true);
  if (!torque) {
    // Bullet scales impulses by the inverse mass and the frozen axes itself.
    switch (mode) {
      case ForceMode::Force: rb.applyCentralForce(B(f)); break;
      // Multiplying by the mass cancels Bullet's division by it: an acceleration of 3 on a mass of
      // 2 applies a force of 6, and 6 / 2 is 3 again. VelocityChange below does the same with an
      // impulse.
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
      // The world-space tensor is used because the wanted change of spin is in world axes. Bullet
      // multiplies the torque by the inverse inertia, which gives back the change asked for.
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
  // The speeds are cleared before the state is set, so a later wake-up starts from rest instead of
  // resuming the old motion.
  b.rb->setLinearVelocity({0, 0, 0});
  b.rb->setAngularVelocity({0, 0, 0});
  b.rb->setActivationState(ISLAND_SLEEPING);
}

}  // namespace physics_detail

using namespace physics_detail;

btTransform PhysicsWorld::Impl::ColliderPose(const Collider& c, const ColliderShape& s) {
  const Transform& t = c.transform();
  // A mesh ignores the slot's centre and sits at the object's own position; other kinds are placed
  // at their centre, carried into world space.
  Vec3 p = s.kind == ColliderShape::Kind::Mesh ? t.position() : t.TransformPoint(s.center);
  return Pose(p, t.rotation());
}

btTransform PhysicsWorld::Impl::BodyPose(const BodySlot& b) const {
  // The body's object must still exist: the result is used unchecked.
  SceneObject* o = world.Get(b.object);
  return Pose(o->transform().position(), o->transform().rotation());
}

// Takes the body out of the simulation, gives it a shape made from its current children, applies
// all its settings anew and puts it back with its old velocity. Flush calls this for dirty bodies,
// after Place has settled who the children are.
void PhysicsWorld::Impl::RebuildBody(BodySlot& b) {
  RigidBody* body = Resolve(b);
  if (!body) return;
  btVector3 v = b.rb->getLinearVelocity(), w = b.rb->getAngularVelocity();
  if (b.inWorld) dyn.removeRigidBody(b.rb.get());
  b.inWorld = false;
  // Removing the body drops its contact manifolds, so CollectStepEvents must read them afresh even
  // if the next step is a quiet one.
  manifoldsTouched = true;
  // A fixed order makes the compound, and so the simulation, independent of the order in which
  // colliders happened to join.
  std::sort(b.children.begin(), b.children.end(),
            [](const ColliderSlot* x, const ColliderSlot* y) { return x->order < y->order; });
  btTransform bodyPose = BodyPose(b);
  uint32_t group = 0;
  for (size_t i = 0; i < b.children.size(); ++i) {
    ColliderSlot& cs = *b.children[i];
    Collider* c = Resolve(cs);
    // This index must equal the shape's index in the compound built below: SlotOf uses it to turn
    // a contact's child index into a collider, and Sync uses it to move the child.
    cs.child = int(i);
    *cs.pose = bodyPose.inverse() * ColliderPose(*c, c->shape());
    // The body's group holds the layer bits of all its children: layers 0 and 3 give 1 | 8 = 9.
    group |= 1u << cs.layer;
  }
  b.empty = b.children.empty();
  // A lone shape centred on its body and turned with it needs no compound. Bullet then gets the
  // shape itself, which has no place for an offset, so the child's pose is set to exact identity
  // below.
  b.direct = b.children.size() == 1 && SamePoseInBody(*b.children[0]->pose, btTransform::getIdentity(), bodyPose);
  std::unique_ptr<btCompoundShape> compound;
  btCollisionShape* shape = b.placeholder.get();
  if (b.direct) {
    *b.children[0]->pose = btTransform::getIdentity();
    shape = b.children[0]->shape.get();
  } else if (!b.empty) {
    compound = std::make_unique<btCompoundShape>(true, int(b.children.size()));
    for (ColliderSlot* cs : b.children) compound->addChildShape(*cs->pose, cs->shape.get());
    shape = compound.get();
  }
  // With no collider to take a layer from, the object's own layer is used, clamped so that the
  // shift stays within 32 bits.
  if (b.empty) group = 1u << std::clamp(world.Get(b.object)->layer(), 0, 31);
  // The new shape is set before the old compound is released on the next line; the other way round
  // the body would for a moment point at a freed shape.
  b.rb->setCollisionShape(shape);
  b.compound = std::move(compound);
  b.group = group;

  bool wasKinematic = b.kinematic;
  b.kinematic = body->isKinematic;
  // ApplyMass reads the kinematic and direct flags and the current collision shape, so it has to
  // follow all three. It also precedes the reading of the collision flags, because setMassProps
  // itself sets or clears Bullet's static flag.
  ApplyMass(b, *body);
  int flags =
      b.rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.empty) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  b.rb->setCollisionFlags(flags);
  if (b.kinematic) {
    b.rb->forceActivationState(DISABLE_DEACTIVATION);
    v = w = {0, 0, 0};
  } else {
    // The forced call is needed for a body that was kinematic: plain setActivationState does not
    // replace DISABLE_DEACTIVATION.
    b.rb->forceActivationState(ACTIVE_TAG);
    b.rb->setDeactivationTime(0);
    // A body let go by a hand or a script starts at rest ("dropped, it falls straight down").
    if (wasKinematic) v = w = {0, 0, 0};
  }
  b.rb->setWorldTransform(bodyPose);
  // Bullet keeps extra copies of pose and velocity for interpolation, and reads a kinematic body's
  // pose from its motion state. All are set together so that no stale copy brings back the old
  // place.
  b.rb->setInterpolationWorldTransform(bodyPose);
  b.motion->setWorldTransform(bodyPose);
  b.rb->setLinearVelocity(v);
  b.rb->setAngularVelocity(w);
  b.rb->setInterpolationLinearVelocity(v);
  b.rb->setInterpolationAngularVelocity(w);
  // The mask lets every group through, since PairFilter decides which pairs are tested.
  dyn.addRigidBody(b.rb.get(), int(group), -1);
  // This follows addRigidBody because joining the world can overwrite the body's gravity with the
  // world's. The forced calls skip the "unchanged" tests.
  ApplyGravity(b, *body, true);
  ApplyConstraints(b, *body, true);
  ApplyDamping(b, *body, true);
  b.inWorld = true;
  b.dirty = false;
  SceneObject* o = world.Get(b.object);
  // Records the pose just given to Bullet, so the next Sync does not take it for a move by code.
  b.writtenPos = o->transform().position();
  b.writtenRot = o->transform().rotation();
}

void PhysicsWorld::Impl::ApplyMass(BodySlot& b, const RigidBody& body) {
  // The mass is stored as given, not as clamped below, because Sync compares it with the
  // component's. With a mass of 0 the body weighs 0.0001, yet no change is seen on each step.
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
  // setMassProps changes the local inertia only; this refreshes the world tensor that torques go
  // through.
  b.rb->updateInertiaTensor();
}

void PhysicsWorld::Impl::ApplyGravity(BodySlot& b, const RigidBody& body, bool force) {
  if (!force && b.gravity == body.useGravity) return;
  b.gravity = body.useGravity;
  int flags = b.rb->getFlags();
  if (b.gravity) {
    b.rb->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
    b.rb->setGravity(dyn.getGravity());
    // A body asleep in mid-air would otherwise stay there after its gravity is switched on.
    b.rb->activate(true);
  } else {
    b.rb->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
    b.rb->setGravity({0, 0, 0});
  }
}

void PhysicsWorld::Impl::ApplyConstraints(BodySlot& b, const RigidBody& body, bool force) {
  int c = int(body.constraints);
  if (!force && c == b.constraints) return;
  b.constraints = c;
  auto freeAxis = [&](RigidbodyConstraints f) { return HasFlag(body.constraints, f) ? 0.0f : 1.0f; };
  // A factor of 0 stops motion along that axis and 1 leaves it free: FreezePositionY alone gives
  // (1, 0, 1).
  b.rb->setLinearFactor({freeAxis(RigidbodyConstraints::FreezePositionX),
                         freeAxis(RigidbodyConstraints::FreezePositionY),
                         freeAxis(RigidbodyConstraints::FreezePositionZ)});
  b.rb->setAngularFactor({freeAxis(RigidbodyConstraints::FreezeRotationX),
                          freeAxis(RigidbodyConstraints::FreezeRotationY),
                          freeAxis(RigidbodyConstraints::FreezeRotationZ)});
}

void PhysicsWorld::Impl::ApplyDamping(BodySlot& b, const RigidBody& body, bool force) {
  if (!force && b.drag == body.drag && b.angularDrag == body.angularDrag) return;
  b.drag = body.drag;
  b.angularDrag = body.angularDrag;
  // Our drag is a rate per second; Bullet wants the fraction of speed lost per second.
  auto fraction = [](float rate) { return 1.0f - std::exp(-std::max(rate, 0.0f)); };
  // Bullet keeps (1 - damping)^t of the speed after t seconds, which here is e^(-rate * t). A rate
  // of 2 gives about 0.865, so half a second leaves about 0.37 of the speed. Negative rates count
  // as 0.
  b.rb->setDamping(fraction(b.drag), fraction(b.angularDrag));
}

BodySlot* PhysicsWorld::Impl::BodyFor(const Collider& c) const {
  RigidBody* rb = c.attachedRigidbody();
  return rb ? rb->slot_ : nullptr;
}

// Settles whether a collider is part of its body's shape or a collision object of its own.
// Triggers, meshes and colliders without a body stay on their own.
void PhysicsWorld::Impl::Place(ColliderSlot& s, const Collider& c) {
  BodySlot* body = BodyFor(c);
  bool join = body && !c.isTrigger && s.kind != ColliderShape::Kind::Mesh && s.shape;
  // Sync removes the own object when a shape changes, which makes this false, so the collider is
  // placed again even though its body and trigger setting are the same.
  bool placed = s.own || s.inCompound;
  if (placed && body == s.body && join == s.inCompound && s.trigger == c.isTrigger) return;
  // Leave needs the old body in s.body, so it runs before the new one is stored.
  if (s.inCompound) Leave(s);
  RemoveOwn(s);
  s.body = body;
  s.trigger = c.isTrigger;
  if (join) {
    s.inCompound = true;
    body->children.push_back(&s);
    // Only marked here: the child index, the pose and the Bullet shape are set when Flush rebuilds
    // the body.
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

void PhysicsWorld::Impl::Leave(ColliderSlot& s) {
  if (!s.inCompound) return;
  auto& ch = s.body->children;
  ch.erase(std::remove(ch.begin(), ch.end(), &s), ch.end());
  s.body->dirty = anyBodyDirty = true;
  s.inCompound = false;
  s.child = -1;
}

void PhysicsWorld::Impl::Flush() {
  // Membership comes first, because Place can mark bodies dirty and the second half then rebuilds
  // each once, however many colliders joined or left.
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

// Remembers the answer per class, so the dynamic_casts are not repeated for every component of
// every moved object.
PhysicsWorld::Impl::PhysicsRole PhysicsWorld::Impl::RoleOfClass(Component& c) {
  // A class's type_info may have a copy per shared library; each copy is then learnt once.
  auto [it, added] = roleOfClass.try_emplace(&typeid(c), PhysicsRole::None);
  if (added) {
    if (dynamic_cast<Collider*>(&c))
      it->second = PhysicsRole::Collider;
    else if (dynamic_cast<RigidBody*>(&c))
      it->second = PhysicsRole::Body;
  }
  return it->second;
}

void PhysicsWorld::Impl::GatherChanged(bool everything) {
  changed.clear();
  world.TakeMovedObjects(moved);
  ++syncStamp;
  auto add = [&](ColliderSlot* s) {
    // A collider can be both in the recheck list and on a moved object; the stamp lets it in once.
    // Raising syncStamp makes all older stamps stale without a pass to clear them.
    if (s->stamp == syncStamp) return;
    s->stamp = syncStamp;
    changed.push_back(s);
  };
  if (everything) {
    for (auto& s : colliders) add(s.get());
    for (auto& b : bodies) b->moved = true;
  } else {
    // The list holds ids, so a collider destroyed since it was queued is simply not found.
    for (ComponentId id : recheck)
      if (auto* c = static_cast<Collider*>(world.Get(id)); c && c->slot_) add(c->slot_);
    for (ObjectId id : moved) {
      SceneObject* o = world.Get(id);
      if (!o) continue;
      for (ComponentId cid : o->componentIds()) {
        Component* comp = world.Get(cid);
        if (!comp) continue;
        const PhysicsRole role = RoleOfClass(*comp);
        if (role == PhysicsRole::Collider) {
          if (auto* c = static_cast<Collider*>(comp); c->slot_) add(c->slot_);
        } else if (role == PhysicsRole::Body) {
          if (auto* b = static_cast<RigidBody*>(comp); b->slot_) b->slot_->moved = true;
        }
      }
    }
  }
  recheck.clear();
}

// Works in order: find what changed, let Flush rebuild, then write poses, then body settings.
// Poses come after the rebuild because they need the final owner and child index of each collider.
void PhysicsWorld::Impl::Sync(bool everything) {
  GatherChanged(everything);
  for (ColliderSlot* s : changed) {
    Collider* c = Resolve(*s);
    if (!c) continue;
    SceneObject& o = c->object();
    ObjectId parent = o.transform().parentObject().id();
    // A new parent may mean another body, and a changed trigger flag decides whether the collider
    // may join one, so Place has to look again.
    if (parent != s->parentSeen || c->isTrigger != s->trigger) {
      s->parentSeen = parent;
      membershipDirty = true;
    }
    int layer = std::clamp(o.layer(), 0, 31);
    if (layer != s->layer) {
      s->layer = layer;
      if (s->inCompound)
        s->body->dirty = anyBodyDirty = true;
      else if (s->own) {
        // A collider on its own has its group changed in place; a joined one shares its body's
        // group, which the rebuild works out.
        s->own->getBroadphaseHandle()->m_collisionFilterGroup = int(1u << layer);
        if (!s->body) WakeStatic(*s->own);
      }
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
  for (ColliderSlot* s : changed) {
    Collider* c = Resolve(*s);
    if (!c) continue;
    if (s->own) {
      btTransform p = ColliderPose(*c, c->shape());
      // An exact comparison is enough here: this pose comes straight from the transform, not
      // through the inverse of a body's pose.
      if (!(p == *s->pose)) {
        *s->pose = p;
        s->own->setWorldTransform(p);
        dyn.updateSingleAabb(s->own.get());
        if (!s->body) WakeStatic(*s->own);
      }
    } else if (s->inCompound) {
      BodySlot& b = *s->body;
      btTransform bodyPose = BodyPose(b);
      btTransform p = bodyPose.inverse() * ColliderPose(*c, c->shape());
      // When the body moves and carries its colliders along, their poses within it stay the same,
      // and nothing needs doing.
      if (SamePoseInBody(p, *s->pose, bodyPose)) continue;
      if (b.direct) {
        b.dirty = anyBodyDirty = true;  // moved off the body's centre: it needs a compound now
      } else {
        *s->pose = p;
        b.compound->updateChildTransform(s->child, p, true);
        // A sleeping body's bounds are not refreshed by the step.
        if (b.inWorld) dyn.updateSingleAabb(b.rb.get());
      }
    }
  }
  // Catches bodies that the loop above found to need a compound; without it they would go through
  // this step with the old shape.
  if (anyBodyDirty) Flush();
  for (auto& b : bodies) {
    RigidBody* body = Resolve(*b);
    if (!body || !b->inWorld) continue;
    if (body->mass != b->mass) ApplyMass(*b, *body);
    ApplyGravity(*b, *body, false);
    ApplyConstraints(*b, *body, false);
    ApplyDamping(*b, *body, false);
    if (!b->moved) continue;
    b->moved = false;
    SceneObject& o = *world.Get(b->object);
    Vec3 p = o.transform().position();
    Quat q = o.transform().rotation();
    // A kinematic body follows its transform on any move. A dynamic one is also flagged as moved
    // by WriteBack's own change, so its pose is compared with the one last written to tell a move
    // by code from the simulation's.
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
      // A sleeping body put somewhere else has to wake, or it would hang where it was placed.
      b->rb->activate(true);
      dyn.updateSingleAabb(b->rb.get());
    }
    b->writtenPos = p;
    b->writtenRot = q;
  }
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& b : bodies) {
    // Kinematic bodies are driven by their transforms, so nothing is written to them, and sleeping
    // ones have not moved.
    if (!b->inWorld || b->kinematic || !b->rb->isActive()) continue;
    SceneObject* o = world.Get(b->object);
    if (!o) continue;
    const btTransform& t = b->rb->getWorldTransform();
    o->transform().SetPositionAndRotation(V(t.getOrigin()), VQ(t.getRotation()));
    // Read back from the transform and not taken from Bullet, since the last bits may differ and
    // Sync compares exactly.
    b->writtenPos = o->transform().position();
    b->writtenRot = o->transform().rotation();
  }
}

}  // namespace vesper

// The physics world's public face: joining and leaving, the fixed step and its settings.
//
// Nothing of ours runs inside Bullet's step: hooks run afterwards from a list of events that
// name colliders by handle, so hooks may hide, destroy or create anything.
#include "platform/physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/PhysicsWorldImpl.h"

namespace vesper {

VESPER_ENGINE_SYSTEM(PhysicsWorld, SystemOrder::Physics);

using namespace physics_detail;

// Bullet's world keeps plain pointers to the configuration, dispatcher, broadphase and solver, so
// these are made before it and must outlive it.
PhysicsWorld::Impl::Impl(World& w)
    : world(w),
      config(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher(std::make_unique<btCollisionDispatcher>(config.get())),
      broadphase(std::make_unique<btDbvtBroadphase>()),
      solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      dynamics(
          std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get())),
      dyn(*dynamics),
      pairRules(InstallPairRules(*broadphase, *dispatcher, *config)) {
  dyn.setGravity({0, -9.81f, 0});
  // Only what is awake gets its bounds refreshed each step: static colliders sleep between the
  // steps they move in (WakeStatic), and whatever moves a body wakes it.
  dyn.setForceUpdateAllAabbs(false);
}

// Marks a static object active for the coming step so that its bounds are refreshed. It is listed
// once however often it is woken, and SleepStatics puts it back.
void PhysicsWorld::Impl::WakeStatic(btCollisionObject& o) {
  o.setActivationState(ACTIVE_TAG);
  if (std::find(wokenStatics.begin(), wokenStatics.end(), &o) == wokenStatics.end()) wokenStatics.push_back(&o);
}

void PhysicsWorld::Impl::SleepStatics() {
  for (btCollisionObject* o : wokenStatics) o->setActivationState(ISLAND_SLEEPING);
  wokenStatics.clear();
}

// Bullet holds plain pointers to these objects, so they leave its world before their slots are
// freed.
PhysicsWorld::Impl::~Impl() {
  for (auto& c : colliders)
    if (c->own) dyn.removeCollisionObject(c->own.get());
  for (auto& b : bodies)
    if (b->inWorld) dyn.removeRigidBody(b->rb.get());
}

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() {
  // Components that outlive us (a world torn down out of order) must not point into freed slots.
  for (auto& c : impl_->colliders)
    if (auto* col = impl_->Resolve(*c)) col->slot_ = nullptr;
  for (auto& b : impl_->bodies)
    if (auto* body = impl_->Resolve(*b)) body->slot_ = nullptr;
}

// Fills a slot and leaves the choice between a body and a static object to later, through
// membershipDirty. Adding a collider twice does nothing.
void PhysicsWorld::Add(Collider& c) {
  if (c.slot_) return;
  auto s = std::make_unique<ColliderSlot>();
  s->id = c.componentId();
  s->object = c.objectId();
  s->order = impl_->nextOrder++;
  s->kind = c.shape().kind;
  // Layers outside 0 to 31 go to the nearest end: 40 is stored as 31.
  s->layer = std::clamp(c.object().layer(), 0, 31);
  s->parentSeen = c.transform().parentObject().id();
  s->trigger = c.isTrigger;
  s->pose = std::make_unique<btTransform>(btTransform::getIdentity());
  impl_->UpdateShape(*s, c);
  // The slot lives on the heap, so this pointer stays good when the unique_ptr moves into the list
  // or the list grows.
  c.slot_ = s.get();
  impl_->colliders.push_back(std::move(s));
  ++impl_->colliderEdits;
  impl_->membershipDirty = true;
  impl_->recheck.push_back(c.componentId());
  c.transform().Watch();
}

// The slot is taken out of its body, out of Bullet and out of its pairs while it still exists, and
// the erase then frees it. DrainPending comes last, when the collider no longer points to a slot.
void PhysicsWorld::Remove(Collider& c) {
  ColliderSlot* s = c.slot_;
  if (!s) return;
  impl_->Leave(*s);
  impl_->RemoveOwn(*s);
  impl_->EndPairsOf(s->id);
  c.slot_ = nullptr;
  c.transform().Unwatch();
  auto& list = impl_->colliders;
  list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == s; }));
  ++impl_->colliderEdits;
  impl_->DrainPending();
}

// Queues only the id; the shape is not read here.
void PhysicsWorld::ShapeChanged(Collider& c) { impl_->recheck.push_back(c.componentId()); }

void PhysicsWorld::Add(RigidBody& body) {
  if (body.slot_) return;
  auto b = std::make_unique<BodySlot>();
  b->id = body.componentId();
  b->object = body.objectId();
  b->order = impl_->nextOrder++;
  // Bullet's body needs a shape from the start, so a small sphere stands in while no colliders are
  // attached.
  b->placeholder = std::make_unique<btSphereShape>(0.05f);
  b->motion = std::make_unique<btDefaultMotionState>(impl_->BodyPose(*b));
  // Bullet treats zero mass as static, so the mass is kept just above it.
  btRigidBody::btRigidBodyConstructionInfo info(std::max(body.mass, 0.0001f), b->motion.get(), b->placeholder.get());
  b->rb = std::make_unique<btRigidBody>(info);
  b->rb->setUserIndex(kBodyObject);
  b->rb->setUserPointer(b.get());
  // Velocities come from the component, where Remove stored them, so a body that leaves and
  // returns keeps its motion.
  b->rb->setLinearVelocity(B(body.velocity_));
  b->rb->setAngularVelocity(B(body.angularVelocity_));
  b->kinematic = body.isKinematic;
  body.slot_ = b.get();
  impl_->bodies.push_back(std::move(b));
  body.transform().Watch();
  // `b` is empty after the move above, so the slot is reached through the component.
  body.slot_->dirty = impl_->anyBodyDirty = true;
  // Colliders here and below now move with this body.
  impl_->membershipDirty = true;
}

void PhysicsWorld::Remove(RigidBody& body) {
  BodySlot* b = body.slot_;
  if (!b) return;
  // Read before the slot goes, since the Bullet body is freed with it.
  body.velocity_ = V(b->rb->getLinearVelocity());
  body.angularVelocity_ = V(b->rb->getAngularVelocity());
  if (b->inWorld) impl_->dyn.removeRigidBody(b->rb.get());
  b->inWorld = false;
  impl_->manifoldsTouched = true;
  // Every collider of this body must drop its pointer before the erase below frees the slot.
  for (auto& s : impl_->colliders) {
    if (s->body != b) continue;
    s->inCompound = false;
    s->child = -1;
    s->body = nullptr;
    if (Collider* c = impl_->Resolve(*s)) impl_->AddOwn(*s, *c);  // static until placed again
  }
  body.slot_ = nullptr;
  body.transform().Unwatch();
  auto& list = impl_->bodies;
  list.erase(std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == b; }));
  impl_->membershipDirty = true;
}

// Sync brings scene changes in first, then one full or quiet step runs, and WriteBack comes after
// it. Hooks wait for OnAfterPhysicsStep.
void PhysicsWorld::OnPhysicsStep(float step) {
  Impl& m = *impl_;
  m.Sync(false);
  // Taken before the step changes it; bodies outside the world get zero.
  for (auto& b : m.bodies) b->preVelocity = b->inWorld ? V(b->rb->getLinearVelocity()) : Vec3{};
  m.quietStep = m.skipQuietSteps && m.Quiet();
  if (m.quietStep) {
    ++m.quietSteps;
    // A changed pair count means contacts may have ended, so the manifolds are marked as touched,
    // as after a full step.
    if (!m.StepQuiet()) m.manifoldsTouched = true;
  } else {
    // No sub-steps: exactly one simulation step of the fixed length.
    m.dyn.stepSimulation(step, 0, step);
    m.manifoldsTouched = true;
  }
  // Must follow the step, because sleeping objects do not get their bounds refreshed.
  m.SleepStatics();
  m.WriteBack();
}

// One woken static, any follower or one active body in the world is enough to require a full step.
bool PhysicsWorld::Impl::Quiet() const {
  if (!wokenStatics.empty() || followers) return false;
  for (const auto& b : bodies)
    if (b->inWorld && b->rb->isActive()) return false;
  return true;
}

bool PhysicsWorld::Impl::StepQuiet() {
  btOverlappingPairCache& pairs = *broadphase->getOverlappingPairCache();
  const int before = pairs.getNumOverlappingPairs();
  // The broadphase's incremental upkeep (tree balancing, pairs whose boxes parted) runs every
  // step, so later steps find their pairs in the order they would have.
  dyn.computeOverlappingPairs();
  for (auto& b : bodies) {
    if (!b->inWorld) continue;
    // Speed or force given to a body without waking it is dropped here, so it cannot build up over
    // quiet steps.
    b->rb->setLinearVelocity({0, 0, 0});
    b->rb->setAngularVelocity({0, 0, 0});
    b->rb->clearForces();
  }
  // False when the upkeep changed the number of pairs, say from 12 to 11.
  return pairs.getNumOverlappingPairs() == before;
}

void PhysicsWorld::OnAfterPhysicsStep() {
  // Events are gathered in full before any are drained, so the drain cannot disturb the gathering.
  impl_->CollectStepEvents();
  impl_->DrainPending();
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(true); }

void PhysicsWorld::Flush() {
  // isKinematic is a plain field, so a change is found by comparing it with the slot's copy. The
  // body must be marked before Flush below.
  for (auto& b : impl_->bodies)
    if (RigidBody* body = impl_->Resolve(*b); body && body->isKinematic != b->kinematic)
      b->dirty = impl_->anyBodyDirty = true;
  impl_->Flush();
  // Runs after Flush, which may change which bodies are in the world. Mass is applied only when it
  // differs from the slot's copy.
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

// Bullet's own setter passes over sleeping bodies, so each body that uses gravity is given the new
// value and woken; otherwise it would stay at rest under the old one.
void PhysicsWorld::SetGravity(const Vec3& g) {
  impl_->dyn.setGravity(B(g));
  for (auto& b : impl_->bodies)
    if (b->inWorld && b->gravity) {
      b->rb->setGravity(B(g));
      b->rb->activate(true);
    }
}

size_t PhysicsWorld::triggerPairCount() const { return impl_->triggerPairs.size(); }
size_t PhysicsWorld::contactPairCount() const { return impl_->contactPairs.size(); }
size_t PhysicsWorld::quietStepCount() const { return impl_->quietSteps; }
// With skipping off, every step is simulated in full and quietStepCount() stops growing.
void PhysicsWorld::SetSkipQuietSteps(bool skip) { impl_->skipQuietSteps = skip; }

}  // namespace vesper

// Trigger overlaps and solid contacts: which pairs Bullet looks at, what began, lasted or ended
// in a step (read from the step's contact manifolds), and delivering the hooks afterwards.
#include <btBulletDynamicsCommon.h>

#include "platform/physics/PhysicsWorldImpl.h"

namespace vesper {

namespace physics_detail {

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

namespace {

/// Which pairs Bullet should look at: triggers against anything when one side moves with a
/// body; solids when one side is a dynamic body. Static against static never.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

/// Makes the pair test of a sphere and a box: an exact overlap test when one of them is a
/// trigger, Bullet's own test otherwise.
struct TriggerSphereBoxFunc : btCollisionAlgorithmCreateFunc {
  btCollisionAlgorithmCreateFunc* solid = nullptr;  // Bullet's own for the pair
  bool sphereFirst = true;
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* w0,
                                                 const btCollisionObjectWrapper* w1) override;
};

}  // namespace

struct PairRules {
  PairFilter filter;
  TriggerSphereBoxFunc sphereBox, boxSphere;
};

void PairRulesDeleter::operator()(PairRules* r) const { delete r; }

std::unique_ptr<PairRules, PairRulesDeleter> InstallPairRules(btDbvtBroadphase& broadphase,
                                                              btCollisionDispatcher& dispatcher,
                                                              btDefaultCollisionConfiguration& config) {
  std::unique_ptr<PairRules, PairRulesDeleter> r(new PairRules);
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&r->filter);
  r->sphereBox.solid = config.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
  r->boxSphere.solid = config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE);
  r->boxSphere.sphereFirst = false;
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &r->sphereBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &r->boxSphere);
  return r;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  Role a = RoleOf(static_cast<btCollisionObject*>(p0->m_clientObject));
  Role b = RoleOf(static_cast<btCollisionObject*>(p1->m_clientObject));
  if (a.none || b.none) return false;
  if (a.body && a.body == b.body) return false;
  if (a.trigger || b.trigger) return a.body || b.body;
  return a.dynamic || b.dynamic;
}

namespace {

// A sphere against a box where one of them is a trigger: only whether they overlap counts (a
// trigger pushes nothing), and Bullet's general convex test (GJK, then EPA for a deep overlap
// such as the nun's 4 m volume sunk in the ground) cost more than the rest of a quiet step. The
// answer is the same: the box is taken with its corners rounded by its margin, as Bullet's test
// sees it, and the sphere whole.
class TriggerSphereBox : public btActivatingCollisionAlgorithm {
 public:
  TriggerSphereBox(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                   const btCollisionObjectWrapper* w1, bool sphereFirst)
      : btActivatingCollisionAlgorithm(ci, w0, w1),
        sphereFirst_(sphereFirst),
        manifold_(m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject())) {}
  ~TriggerSphereBox() override { m_dispatcher->releaseManifold(manifold_); }

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btDispatcherInfo&,
                        btManifoldResult* out) override {
    const btCollisionObjectWrapper* sw = sphereFirst_ ? w0 : w1;
    const btCollisionObjectWrapper* bw = sphereFirst_ ? w1 : w0;
    const auto* sphere = static_cast<const btSphereShape*>(sw->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(bw->getCollisionShape());
    out->setPersistentManifold(manifold_);
    manifold_->clearManifold();
    const btTransform& boxPose = bw->getWorldTransform();
    const btVector3 sphereCentre = sw->getWorldTransform().getOrigin();
    const btVector3 centre = boxPose.invXform(sphereCentre);
    const btScalar margin = box->getMargin();
    const btVector3 inner = box->getHalfExtentsWithMargin() - btVector3(margin, margin, margin);
    btVector3 closest = centre;
    closest.setMax(-inner);
    closest.setMin(inner);
    const btVector3 off = centre - closest;
    const btScalar dist = off.length();
    const btScalar reach = sphere->getRadius() + margin;
    if (dist > reach) return;
    const btVector3 nLocal = dist > SIMD_EPSILON ? off / dist : btVector3(0, 1, 0);
    const btVector3 n = boxPose.getBasis() * nLocal;  // from the box toward the sphere
    const btScalar depth = dist - reach;
    if (sphereFirst_)
      out->addContactPoint(n, boxPose * (closest + nLocal * margin), depth);
    else
      out->addContactPoint(-n, sphereCentre - n * sphere->getRadius(), depth);
  }
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override { manifolds.push_back(manifold_); }

 private:
  bool sphereFirst_;
  btPersistentManifold* manifold_;
};

}  // namespace

btCollisionAlgorithm* TriggerSphereBoxFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                     const btCollisionObjectWrapper* w0,
                                                                     const btCollisionObjectWrapper* w1) {
  // A part of a compound shares its compound's manifold: left to Bullet's own test.
  const bool trigger = RoleOf(w0->getCollisionObject()).trigger || RoleOf(w1->getCollisionObject()).trigger;
  if (!trigger || ci.m_manifold) return solid->CreateCollisionAlgorithm(ci, w0, w1);
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerSphereBox));
  return new (mem) TriggerSphereBox(ci, w0, w1, sphereFirst);
}

ColliderSlot* SlotOf(const btCollisionObject* o, int childIndex) {
  if (o->getUserIndex() == kColliderObject) return static_cast<ColliderSlot*>(const_cast<void*>(o->getUserPointer()));
  if (o->getUserIndex() == kBodyObject) {
    auto* b = static_cast<BodySlot*>(o->getUserPointer());
    if (b->children.empty()) return nullptr;
    // Bullet leaves a convex shape's part and index unset: only a compound names a child.
    if (b->direct) return b->children[0];
    if (childIndex >= 0 && childIndex < int(b->children.size())) return b->children[size_t(childIndex)];
    return b->children[0];
  }
  return nullptr;
}

}  // namespace physics_detail

using namespace physics_detail;

template <class HookFn>
void PhysicsWorld::Impl::Deliver(ObjectId target, const HookFn& hook, uint8_t only) {
  SceneObject* o = world.Get(target);
  if (!o || !o->activeInHierarchy()) return;
  auto wants = [&](const Component* c) { return c && (!only || (c->hooks() & only)); };
  if (only) {
    // Most objects have nothing that listens (a stay goes out every step): no copy, no calls.
    const auto& live = o->componentIds();
    if (std::none_of(live.begin(), live.end(), [&](ComponentId id) { return wants(world.Get(id)); })) return;
  }
  std::vector<ComponentId> ids = o->componentIds();
  for (ComponentId id : ids) {
    Component* c = world.Get(id);
    if (wants(c) && c->isActiveAndEnabled()) hook(*c);
  }
}

PhysicsWorld::Impl::ListenerIds PhysicsWorld::Impl::Listeners(const Collider& c) const {
  ListenerIds out;
  out.ids[out.count++] = c.objectId();
  const RigidBody* body = nullptr;
  if (c.slot_ && c.slot_->body)
    body = Resolve(*c.slot_->body);
  else if (!(c.slot_ && c.slot_->own && !membershipDirty))
    body = c.attachedRigidbody();
  // Otherwise a collider placed on its own while nothing joined or left since: it moves with no
  // body, and the walk up its parents (every step, for each static collider a trigger touches)
  // is spared.
  if (body && body->objectId() != c.objectId()) out.ids[out.count++] = body->objectId();
  return out;
}

void PhysicsWorld::Impl::Dispatch(const Event& e) {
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
      Deliver(
          t,
          [&](Component& c) {
            Collider* other2 = static_cast<Collider*>(world.Get(other));
            if (!other2) return;
            if (e.kind == Event::Enter)
              c.OnTriggerEnter(*other2);
            else if (e.kind == Event::Stay)
              c.OnTriggerStay(*other2);
            else
              c.OnTriggerExit(*other2);
          },
          e.kind == Event::Stay ? Hook::TriggerStay : 0);
    }
  };
  side(e.a, e.b, true);
  side(e.b, e.a, false);
}

void PhysicsWorld::Impl::DrainPending() {
  if (dispatching) return;
  dispatching = true;
  for (drainAt = 0; drainAt < pending.size(); ++drainAt) {
    Event e = pending[drainAt];
    Dispatch(e);
  }
  pending.clear();
  dispatching = false;
}

void PhysicsWorld::Impl::CollectStepEvents() {
  if (quietStep && !manifoldsTouched) {
    // The manifolds are those read last time: the same pairs overlap and touch, and nothing
    // began or ended.
    for (const PairKey& k : triggerPairs) pending.push_back({Event::Stay, k.first, k.second, {}, {}, {}, {}});
    return;
  }
  manifoldsTouched = false;
  PairSet& curTrig = stepTriggers;
  curTrig.clear();
  std::vector<Touch>& curTouch = stepTouches;
  curTouch.clear();
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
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
      auto vel = [](const ColliderSlot* s) { return s->body ? s->body->preVelocity : Vec3{}; };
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
    if (!was) pending.push_back({Event::Contact, k.first, k.second, t.point, t.normalTowardFirst, t.vFirst, t.vSecond});
  }
  contactPairs.swap(touching);
}

void PhysicsWorld::Impl::EndPairsOf(ComponentId id) {
  manifoldsTouched = true;  // the pair lists no longer match the manifolds read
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

}  // namespace vesper

// Ray casts and overlap tests against the physics world, filtered by layer masks and trigger
// settings, and the static conveniences on the current world's physics.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <set>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/scene/ProjectSettings.h"

namespace vesper {

using namespace physics_detail;

namespace {

// Collects hits on colliders of the mask, skipping those the ray starts inside: the closest,
// or all of them.
struct RayCallback : btCollisionWorld::RayResultCallback {
  // Borrowed for one CastRay call; the callback must not outlive the physics world it points into.
  const PhysicsWorld::Impl& impl;
  LayerMask mask;
  bool triggers;
  // When false, hits never holds more than one entry: the nearest found so far.
  bool all;
  // World-space ends of the ray: from decides which colliders the ray starts inside, and to - from
  // which way normals must face.
  btVector3 from, to;
  std::vector<RayHit> hits;
  RayCallback(const PhysicsWorld::Impl& i, LayerMask m, bool t, bool a, btVector3 f, btVector3 e)
      : impl(i), mask(m), triggers(t), all(a), from(f), to(e) {}
  // Replaces Bullet's own group and mask check. It runs before the exact shape test, and for a
  // body it only says that some child may count, so addSingleResult checks the layer again.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return impl.Accepts(static_cast<btCollisionObject*>(proxy->m_clientObject), triggers, mask);
  }
  // The returned fraction tells Bullet how far along the ray is still of interest. Returning
  // m_closestHitFraction unchanged ignores the hit and lets the ray go on to whatever lies behind
  // it.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    // For a compound, Bullet puts the child's index in m_triangleIndex; without shape info there
    // is no child to name, hence -1.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderSlot* s = SlotOf(r.m_collisionObject, child);
    // A body with children on layers 3 and 8 passes needsCollision for a mask of layer 8 alone,
    // yet the ray may strike the child on layer 3. That hit is dropped here.
    if (!s || !impl.OnLayers(*s, mask)) return m_closestHitFraction;
    if (impl.StartsInside(*s, r.m_collisionObject, from)) return m_closestHitFraction;
    btVector3 n =
        normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Turns the normal against the ray, which matters when a mesh triangle is hit from behind: a
    // ray along +Z with normal (0, 0, 1) reports (0, 0, -1).
    if (n.dot(to - from) > 0) n = -n;
    if (all) {
      // Hits arrive in Bullet's traversal order, and a mesh can add several for one collider;
      // RaycastAll sorts them and drops the repeats.
      hits.push_back({s, r.m_hitFraction, V(n)});
      m_collisionObject = r.m_collisionObject;
      return m_closestHitFraction;  // keep going to the end of the ray
    }
    if (hits.empty())
      hits.push_back({s, r.m_hitFraction, V(n)});
    else
      hits[0] = {s, r.m_hitFraction, V(n)};
    // Shortens the ray to this hit, so Bullet passes over anything farther and a later hit may
    // simply overwrite the entry: one at 0.6 gives way to one at 0.25.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    return r.m_hitFraction;
  }
};

}  // namespace

// UseGlobal reads the static setting at the time of the query, so changing it affects the next
// query; of the other values only Collide includes triggers.
bool PhysicsWorld::Impl::HitTriggers(QueryTriggers q) const {
  return q == QueryTriggers::UseGlobal ? Physics::queriesHitTriggers : q == QueryTriggers::Collide;
}

// The coarse filter shared by ray casts and overlaps. False rules the object out for good; true
// for a body means only that at least one child is on the mask, so callers test the collider
// actually hit with OnLayers.
bool PhysicsWorld::Impl::Accepts(const btCollisionObject* o, bool triggers, LayerMask mask) const {
  Role r = RoleOf(o);
  if (r.none || (r.trigger && !triggers)) return false;
  if (mask == kAllLayers) return true;
  // Hits are kept only for colliders on the mask; leaving the others out before the exact shape
  // test gives the same answer without its cost (a query for the player's layer near walls
  // spent nearly all its time testing walls).
  if (o->getUserIndex() == kColliderObject)
    return OnLayers(*static_cast<const ColliderSlot*>(o->getUserPointer()), mask);
  // Any object not marked kColliderObject is read as a body, so its user pointer must be a
  // BodySlot.
  const auto* b = static_cast<const BodySlot*>(o->getUserPointer());
  for (const ColliderSlot* c : b->children)
    if (OnLayers(*c, mask)) return true;
  return false;
}

// Reads the layer from the scene object at query time and not from the slot, so a changed layer
// counts at once. An object that no longer exists is on no layer.
bool PhysicsWorld::Impl::OnLayers(const ColliderSlot& s, LayerMask mask) const {
  SceneObject* o = world.Get(s.object);
  // The clamp keeps the shift within 32 bits, so a layer of 40 counts as 31. Layer 8 gives bit
  // 256, which a mask of 768 (layers 8 and 9) contains.
  return o && ((1u << std::clamp(o->layer(), 0, 31)) & mask) != 0;
}

// Moves the point into the collider's own space and tests it against the scaled shape. A mesh is a
// surface with no inside to test, so a ray starting within one can still hit it.
bool PhysicsWorld::Impl::StartsInside(const ColliderSlot& s, const btCollisionObject* o, const btVector3& p) const {
  if (s.kind == ColliderShape::Kind::Mesh) return false;
  // In a compound the slot's pose is relative to the body and must be combined with the body's
  // transform. A collider's own object already carries the full pose, and applying it again would
  // move the shape twice.
  btTransform t = s.inCompound ? o->getWorldTransform() * *s.pose : o->getWorldTransform();
  btVector3 local = t.invXform(p);
  // Only the kind and direction are filled in, because the sizes come from s.scaled, where the
  // transform's scale is already applied.
  ColliderShape cs;
  cs.kind = s.kind;
  cs.direction = s.direction;
  return InsideScaledShape(cs, s.scaled, V(local));
}

// Turns a raw hit into the public result. The collider may no longer resolve, which leaves the
// handles empty, so callers check collider.IsAlive() before reporting the hit.
void PhysicsWorld::Impl::FillHit(const RayHit& h, const Vec3& origin, const Vec3& dir, float length,
                                 RaycastHit& out) const {
  Collider* c = Resolve(*h.slot);
  out.collider = Ref<Collider>(c);
  out.object = c ? c->object().ref() : ObjectRef();
  // Fractions run from 0 to 1 over the cast, and dir has unit length, so 0.25 of a 40-unit ray is
  // a distance and an offset along dir of 10.
  out.distance = float(h.fraction) * length;
  out.point = origin + dir * out.distance;
  out.normal = h.normal.Normalized();
}

// Shared by Raycast and RaycastAll; dir must be normalized and length finite. The result holds at
// most one hit when all is false, otherwise every hit unsorted. The hits point at slots, so use
// them before colliders are removed.
std::vector<RayHit> PhysicsWorld::Impl::CastRay(const Vec3& origin, const Vec3& dir, float length, LayerMask mask,
                                                QueryTriggers q, bool all) {
  Flush();
  btVector3 from = B(origin), to = B(origin + dir * length);
  RayCallback cb(*this, mask, HitTriggers(q), all, from, to);
  dyn.rayTest(from, to, cb);
  return std::move(cb.hits);
}

// Tests the shape through a temporary object that is never added to the world, so nothing else
// collides with it. The shape is only borrowed and must live until the call returns.
std::vector<Collider*> PhysicsWorld::Impl::Overlap(btCollisionShape& shape, const btTransform& pose, LayerMask mask,
                                                   QueryTriggers q) {
  Flush();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  struct Callback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl& impl;
    const btCollisionObject* probe;
    LayerMask mask;
    bool triggers;
    std::vector<ColliderSlot*> found;
    Callback(const PhysicsWorld::Impl& i, const btCollisionObject* p, LayerMask m, bool t)
        : impl(i), probe(p), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return impl.Accepts(static_cast<btCollisionObject*>(proxy->m_clientObject), triggers, mask);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      // Bullet may also report pairs that are close but apart. A gap of 0.01 is ignored, while
      // exact touching (0) and penetration (-0.02) count.
      if (cp.getDistance() > 0) return 0;
      // Bullet may pass the probe as either side of the pair, so the other side is found by
      // comparing objects.
      bool firstIsProbe = w0->getCollisionObject() == probe;
      const btCollisionObjectWrapper* w = firstIsProbe ? w1 : w0;
      // A compound child carries its index in the wrapper; when that is -1, the index given for
      // the same side of the contact is used.
      int index = w->m_index >= 0 ? w->m_index : (firstIsProbe ? index1 : index0);
      ColliderSlot* s = SlotOf(w->getCollisionObject(), index);
      // One collider can give several contact points, so it is added only once, and a body's child
      // is checked against the mask on its own.
      if (s && impl.OnLayers(*s, mask) && std::find(found.begin(), found.end(), s) == found.end()) found.push_back(s);
      return 0;
    }
  } cb(*this, &probe, mask, HitTriggers(q));
  dyn.contactTest(&probe, cb);
  std::vector<Collider*> out;
  for (ColliderSlot* s : cb.found)
    if (Collider* c = Resolve(*s)) out.push_back(c);
  // Contacts come in an order that depends on Bullet's internals; sorting makes the result depend
  // on the scene alone.
  SortBySceneOrder(out);
  return out;
}

// Orders colliders by a key made of the sibling indices from the root down to the object, followed
// by the collider's place among its components.
void PhysicsWorld::Impl::SortBySceneOrder(std::vector<Collider*>& list) {
  if (list.size() < 2) return;
  auto keyOf = [](const Collider* c) {
    std::vector<int> k;
    // The walk goes upwards, so the indices are reversed afterwards. For the third component of
    // child 3 under root 1 it collects 3, 1, turns that into 1, 3 and appends 2, giving {1, 3, 2}.
    for (const Transform* t = &c->transform(); t; t = t->parent()) k.push_back(t->GetSiblingIndex());
    std::reverse(k.begin(), k.end());
    const auto& ids = c->object().componentIds();
    k.push_back(int(std::find(ids.begin(), ids.end(), c->componentId()) - ids.begin()));
    return k;
  };
  // Keys are built once per collider, since building them inside the comparison would walk the
  // hierarchy again for each pair.
  std::vector<std::pair<std::vector<int>, Collider*>> keyed;
  for (Collider* c : list) keyed.emplace_back(keyOf(c), c);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < list.size(); ++i) list[i] = keyed[i].second;
}

// Finds the nearest collider along the ray. With no direction, no positive distance or no hit, it
// returns false and leaves hit as it was.
bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask layerMask, QueryTriggers triggers) {
  Vec3 dir = direction.Normalized();
  // Written as a negated comparison so that a NaN distance is refused along with zero and negative
  // ones.
  if (dir.SquaredLength() == 0 || !(maxDistance > 0)) return false;
  // The cap keeps the end point finite when the caller passes infinity: the ray is then 100000
  // units long.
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
  // Must come before the loop, which keeps the first hit it sees for each slot and relies on that
  // being the nearest.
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

// Keeps one list per tag and rebuilds it when the collider or tag edit count has moved on. The
// lists hold plain slot pointers, so any change to colliders must also change colliderEdits.
// Finish with the returned list before asking for another tag, which may move the storage.
const std::vector<PhysicsWorld::Impl::ColliderSlot*>& PhysicsWorld::Impl::CollidersTagged(std::string_view tag) {
  auto it = std::find_if(tagged.begin(), tagged.end(), [&](const TaggedColliders& t) { return t.tag == tag; });
  if (it == tagged.end()) {
    tagged.push_back({std::string(tag), 0, 0, {}});
    it = tagged.end() - 1;
    // One less than the current count can never equal it, so the check below builds the new
    // entry's list.
    it->colliderEdits = colliderEdits - 1;  // not built yet
  }
  if (it->colliderEdits != colliderEdits || it->tagEdits != world.tagEdits()) {
    it->colliderEdits = colliderEdits;
    it->tagEdits = world.tagEdits();
    it->slots.clear();
    for (const auto& s : colliders)
      if (SceneObject* o = world.Get(s->object); o && o->tag() == tag) it->slots.push_back(s.get());
  }
  return it->slots;
}

// A cheap check to make before a real cast: it compares the ray with bounding boxes only. False
// means no eligible collider's box with this tag is crossed; true means only that one might be
// hit. For a collider in a compound the box is the whole body's, so crossing a sibling's part also
// gives true.
bool PhysicsWorld::RayMayReachTag(const Vec3& origin, const Vec3& direction, float maxDistance, std::string_view tag,
                                  LayerMask layerMask, QueryTriggers triggers) {
  Vec3 dir = direction.Normalized();
  if (dir.SquaredLength() == 0 || !(maxDistance > 0)) return false;
  const float length = std::min(maxDistance, 1e5f);
  impl_->Flush();
  const bool withTriggers = impl_->HitTriggers(triggers);
  for (const ColliderSlot* s : impl_->CollidersTagged(tag)) {
    if (s->trigger && !withTriggers) continue;
    if (!impl_->OnLayers(*s, layerMask)) continue;
    // The box the broadphase holds for it: every shape test a cast makes lies within it.
    const btCollisionObject* co = s->own ? s->own.get() : s->inCompound && s->body ? s->body->rb.get() : nullptr;
    // A collider may have no object in the world, as with an empty mesh that AddOwn skips, and
    // then there is no box to test.
    if (!co || !co->getBroadphaseHandle()) continue;
    const btBroadphaseProxy& p = *co->getBroadphaseHandle();
    // Slabs, widened a little so a ray grazing a face still counts as crossing it.
    float enter = 0, leave = length;
    bool crosses = true;
    for (int k = 0; k < 3 && crosses; ++k) {
      const float lo = float(p.m_aabbMin[k]) - 1e-3f, hi = float(p.m_aabbMax[k]) + 1e-3f;
      // The ray runs almost parallel to this pair of faces, so dividing would blow up. It is
      // between them along its whole length or not at all, and the origin decides which.
      if (std::abs(dir[k]) < 1e-12f) {
        crosses = origin[k] >= lo && origin[k] <= hi;
        continue;
      }
      float t0 = (lo - origin[k]) / dir[k], t1 = (hi - origin[k]) / dir[k];
      // Going in the negative direction, the far face is met first: from 10 along -1 to a slab of
      // 4 to 6, the distances come out as 6 and 4 and are swapped.
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
      // enter starts at 0 and leave at the ray's length, so boxes behind the origin or out of
      // range fail here too: a box entered at 4 on a ray of length 3 gives enter 4 and leave 3.
      crosses = enter <= leave;
    }
    if (crosses) return true;
  }
  return false;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask layerMask,
                                                   QueryTriggers triggers) {
  // A zero or negative radius becomes a tiny sphere, which makes the query close to a point test.
  btSphereShape sphere(std::max(radius, 1e-4f));
  return impl_->Overlap(sphere, btTransform(btQuaternion::getIdentity(), B(center)), layerMask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents, LayerMask layerMask,
                                                QueryTriggers triggers) {
  // The box is always aligned with the world axes. Negative extents count by their size, and flat
  // ones get a tiny thickness.
  btVector3 h(std::max(std::abs(halfExtents.x), 1e-4f), std::max(std::abs(halfExtents.y), 1e-4f),
              std::max(std::abs(halfExtents.z), 1e-4f));
  btBoxShape box(h);
  // Keeps the margin at no more than half the thinnest extent: 0.02 gives a margin of 0.01, while
  // 0.08 and above give 0.04.
  box.setMargin(std::min(0.04f, 0.5f * std::min({h.x(), h.y(), h.z()})));
  return impl_->Overlap(box, btTransform(btQuaternion::getIdentity(), B(center)), layerMask, triggers);
}

Transform* RaycastHit::transform() const {
  SceneObject* o = object.Get();
  return o ? &o->transform() : nullptr;
}

// Looks the body up at the time of the call, so the answer is the collider's present body, or null
// once the collider is gone.
RigidBody* RaycastHit::rigidbody() const {
  Collider* c = collider.Get();
  return c ? c->attachedRigidbody() : nullptr;
}

Transform* Collision::transform() const {
  SceneObject* o = object.Get();
  return o ? &o->transform() : nullptr;
}

namespace {
// With no world, reports the error on the first query only, so code querying every frame does not
// flood the log.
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

bool Physics::RayMayReachTag(const Vec3& origin, const Vec3& direction, float maxDistance, std::string_view tag,
                             LayerMask layerMask, QueryTriggers triggers) {
  PhysicsWorld* pw = CurrentPhysics();
  return pw && pw->RayMayReachTag(origin, direction, maxDistance, tag, layerMask, triggers);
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

// Builds a world ray through a screen point, with +Z forward and y growing upwards. On a 1920 by
// 1080 screen with a 90 degree vertical angle, the point (1920, 540) gives nx 1 and ny 0, so the
// local direction is (1.78, 0, 1) before rotation.
Ray Physics::ViewRay(const Transform& camera, float fovYDeg, Vec2 screenPoint, Vec2 screenSize) {
  // A minimum size of 1 avoids dividing by zero when the window has no area.
  float w = std::max(screenSize.x, 1.0f), h = std::max(screenSize.y, 1.0f);
  // The clamp keeps the half angle below 90 degrees, where the tangent has no finite value.
  float tanHalf = std::tan(std::clamp(fovYDeg, 1.0f, 179.0f) * kDegToRad * 0.5f);
  float nx = 2 * screenPoint.x / w - 1, ny = 2 * screenPoint.y / h - 1;
  Vec3 local{nx * tanHalf * (w / h), ny * tanHalf, 1};
  return {camera.position(), (camera.rotation() * local).Normalized()};
}

// An unknown name adds no bit, so a list with no known names gives 0, a mask that no layer
// matches.
LayerMask Physics::Mask(const std::vector<std::string>& layerNames) {
  const ProjectSettings& ps = ProjectSettings::Get();
  LayerMask mask = 0;
  for (const std::string& name : layerNames) {
    uint32_t bit = ps.LayerMask({name});
    if (!bit) {
      // Remembers the names already reported, so each unknown one is logged once however often the
      // mask is rebuilt.
      static std::set<std::string> reported;
      if (reported.insert(name).second) Log::Error("layer mask: no layer is named \"%s\"", name.c_str());
    }
    mask |= bit;
  }
  return mask;
}

// Layers outside 0 to 31 have no bit and are left out: {0, 3, 40} gives 1 + 8 = 9.
LayerMask Physics::Mask(std::initializer_list<int> layers) {
  LayerMask mask = 0;
  for (int l : layers)
    if (l >= 0 && l < 32) mask |= 1u << l;
  return mask;
}

int Physics::NameToLayer(const std::string& name) { return ProjectSettings::Get().LayerIndex(name); }

// Without a world it answers with ordinary earth gravity, whereas SetGravity without a world has
// no effect.
Vec3 Physics::gravity() {
  World* w = World::Current();
  return w ? w->System<PhysicsWorld>().gravity() : Vec3{0, -9.81f, 0};
}

void Physics::SetGravity(const Vec3& g) {
  if (World* w = World::Current()) w->System<PhysicsWorld>().SetGravity(g);
}

}  // namespace vesper

// The physics world of a scene (rigid bodies, colliders, triggers and contacts, stepped at the
// fixed physics rate) and the queries game code asks of it: ray casts and overlap tests
// filtered by layer masks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace vesper {

class Collider;
class RigidBody;

/// Bit i stands for layer i (SceneObject::layer(), 0..31).
using LayerMask = uint32_t;
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

/// Whether a query sees trigger colliders: as Physics::queriesHitTriggers says, or always, or
/// never.
enum class QueryTriggers { UseGlobal, Collide, Ignore };

struct Ray {
  Vec3 origin;
  Vec3 direction;  ///< unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
  Ref<Collider> collider;
  ObjectRef object;  ///< the collider's object
  Vec3 point;
  Vec3 normal;  ///< the surface normal at `point`, facing the ray
  float distance = 0;
  /// The collider's transform; nullptr once the object is gone. Good for this call only.
  Transform* transform() const;
  /// The body the hit collider moves with, if any. Good for this call only.
  RigidBody* rigidbody() const;
};

/// A solid contact that began this physics step, seen from one of the two objects.
struct Collision {
  ObjectRef object;          ///< the other collider's object
  Ref<Collider> collider;    ///< the other collider
  Ref<RigidBody> rigidbody;  ///< the other collider's body (none for static geometry)
  Vec3 point;                ///< a contact point, world space
  Vec3 normal;               ///< from the other collider toward this one
  /// The other side's velocity relative to this side's, just before they met.
  Vec3 relativeVelocity;
  Transform* transform() const;  ///< the other collider's transform (this call only)
};

class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(World& world);
  /// Where World::System<T>() finds it (see VESPER_ENGINE_SYSTEM).
  static const size_t kSystemIndex;
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Syncs static and kinematic colliders to their transforms, steps the simulation once by
  /// exactly `step` and writes dynamic bodies back to their transforms.
  void OnPhysicsStep(float step) override;
  /// Works out which trigger overlaps and solid contacts began, lasted or ended in the step,
  /// then calls the hooks: every exit of the step before any enter, so a body crossing from one
  /// volume into the next hears the old one's exit first. Hooks may hide, destroy and create
  /// freely.
  ///
  /// Hiding, disabling or destroying a collider inside a volume counts as leaving it (exit on
  /// the next step), and showing it again there as entering anew. So a cutscene that hides the
  /// player inside a volume runs the volume's leave list and, once the player is back, its enter
  /// list again. A volume meant to act once (a scare, a trap, a zone) keeps its own "done" flag
  /// rather than relying on enter coming once.
  void OnAfterPhysicsStep() override;

  Vec3 gravity() const;
  void SetGravity(const Vec3& g);

  /// The closest hit along the ray within `maxDistance`. Colliders the ray starts inside are
  /// not hit.
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = 1e5f,
               LayerMask layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  /// Every hit along the ray, nearest first, one per collider.
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = 1e5f,
                                     LayerMask layerMask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::UseGlobal);
  /// Whether the ray crosses the bounding box of a collider whose object is tagged `tag`, within
  /// `maxDistance`, on the layers and trigger setting Raycast would use. False means no cast
  /// with the same arguments can hit such a collider; true that one may (the shapes are not
  /// tested). A fraction of a cast's cost when few objects carry the tag.
  bool RayMayReachTag(const Vec3& origin, const Vec3& direction, float maxDistance, std::string_view tag,
                      LayerMask layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  /// Colliders touching or inside the sphere, in scene order. Pointers are good for this call.
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::UseGlobal);
  /// Colliders touching or inside the world-aligned box, in scene order.
  std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents, LayerMask layerMask = kAllLayers,
                                    QueryTriggers triggers = QueryTriggers::UseGlobal);

  /// Pushes every collider's and body's transform, shape and settings into the simulation now
  /// (the step does this by itself for what moved or joined; queries right after moving things
  /// by code may want it).
  void SyncTransforms();
  /// Applies joins, leaves and body settings changed since the last step (done by every step
  /// and query; rigid bodies call it before taking a velocity or an impulse).
  void Flush();

  /// Overlapping trigger pairs and touching solid pairs being tracked (for tests and tools).
  size_t triggerPairCount() const;
  size_t contactPairCount() const;
  /// Steps taken while everything slept, which skip the simulation's work: no body moves, no
  /// pair is tested, and the pairs overlapping and touching stay as they were.
  size_t quietStepCount() const;
  /// With false every step runs the whole simulation, quiet or not (to check that skipping
  /// changes nothing).
  void SetSkipQuietSteps(bool skip);

  struct Impl;

 private:
  friend class Collider;
  friend class RigidBody;
  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(RigidBody& b);
  void Remove(RigidBody& b);
  void ShapeChanged(Collider& c);

  World& world_;
  std::unique_ptr<Impl> impl_;
};

/// Static conveniences on the current world's physics (World::Current()).
class Physics {
 public:
  /// Whether queries see triggers unless a call says otherwise.
  static inline bool queriesHitTriggers = true;

  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = 1e5f,
                      LayerMask layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e5f, LayerMask layerMask = kAllLayers,
                      QueryTriggers triggers = QueryTriggers::UseGlobal) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
  }
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = 1e5f,
                                            LayerMask layerMask = kAllLayers,
                                            QueryTriggers triggers = QueryTriggers::UseGlobal);
  static bool RayMayReachTag(const Vec3& origin, const Vec3& direction, float maxDistance, std::string_view tag,
                             LayerMask layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask layerMask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);
  static std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                           LayerMask layerMask = kAllLayers,
                                           QueryTriggers triggers = QueryTriggers::UseGlobal);

  /// The ray from a camera at `camera` (looking along +Z, vertical field of view `fovYDeg`)
  /// through `screenPoint` of a `screenSize` view; screen y grows up from the bottom-left.
  /// The ray starts at the camera's position.
  static Ray ViewRay(const Transform& camera, float fovYDeg, Vec2 screenPoint, Vec2 screenSize);

  /// A mask of named layers (names from content/project.json; "8" means layer 8). Unknown
  /// names add nothing and are reported once.
  static LayerMask Mask(const std::vector<std::string>& layerNames);
  /// A mask of layer numbers; numbers outside 0..31 add nothing.
  static LayerMask Mask(std::initializer_list<int> layers);
  /// Layer number by name, -1 if none.
  static int NameToLayer(const std::string& name);

  static Vec3 gravity();
  static void SetGravity(const Vec3& g);
};

}  // namespace vesper

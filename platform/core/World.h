// The world: every scene object and component, the clock, the frame loop, timed routines,
// delayed calls, end-of-frame destruction and the engine systems (physics, animation, ...).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Handle.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Scheduler.h"

namespace vesper {

struct TimeState {
  double time = 0;                  ///< scaled game time, seconds
  double unscaledTime = 0;          ///< unscaled frame time summed
  double realtimeSinceStartup = 0;  ///< real clock (simulated headless; runs on in the background)
  float deltaTime = 0;              ///< scaled frame time; the fixed step inside physics steps
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;  ///< physics step length in scaled seconds
  double fixedTime = 0;          ///< scaled time of the last physics step
  uint64_t frameCount = 0;
  bool inPhysicsStep = false;
};

class World {
 public:
  explicit World(uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// Scene objects belong to the thread that created the world (the main loop). With
  /// VESPER_THREAD_CHECKS (every build but Release) reaching objects, components, routines or
  /// delayed calls from another thread (an SDK callback, a worker) aborts with a message naming
  /// the call: a data race would otherwise corrupt the scene silently.
  void CheckThread(const char* what) const {
#if VESPER_THREAD_CHECKS
    if (std::this_thread::get_id() != owner_) OffThread(what);
#else
    (void)what;
#endif
  }

  /// The world that was created or stepped most recently (static accessors use it).
  static World* Current();
  /// Inline with Get: every handle resolves through both, many times a frame.
  static World* FromIndex(uint16_t index) { return worlds_[index]; }
  uint16_t index() const { return index_; }

  // --- Objects ---
  /// Creates an empty, shown object under `parent` (root if null). Inside a build scope no
  /// hooks run until the scope ends.
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  SceneObject* Get(ObjectId id) const {
    CheckThread("World::Get(ObjectId)");
    if (id.world != index_ || id.index >= objects_.size()) return nullptr;
    const ObjectSlot& s = objects_[id.index];
    return s.generation == id.generation ? s.obj.get() : nullptr;
  }
  Component* Get(ComponentId id) const {
    CheckThread("World::Get(ComponentId)");
    if (id.world != index_ || id.index >= components_.size()) return nullptr;
    const ComponentSlot& s = components_[id.index];
    return s.generation == id.generation ? s.c.get() : nullptr;
  }
  /// First object with that name in depth-first scene order, shown or hidden.
  SceneObject* FindObject(std::string_view name) const;
  /// Counts the edits that can change what a path of names finds below an object (Transform::Find):
  /// objects made, destroyed, renamed, reparented or reordered. A cache of paths resolved to
  /// object ids is good while the count is unchanged.
  uint64_t hierarchyEdits() const { return hierarchyEdits_; }
  void NoteHierarchyEdit() { ++hierarchyEdits_; }
  /// Counts tag changes of objects (SceneObject::SetTag, copies), for lists kept by tag.
  uint64_t tagEdits() const { return tagEdits_; }
  void NoteTagEdit() { ++tagEdits_; }
  /// Root objects in scene order.
  const std::vector<ObjectId>& roots() const { return roots_; }
  /// Depth-first over every object (shown or hidden); return false from `fn` to stop.
  void ForEachObject(const std::function<bool(SceneObject&)>& fn) const;
  /// Every component, in depth-first scene order.
  std::vector<Component*> ComponentsInOrder() const;
  template <class T>
  T* FindComponent() const;  ///< first T in depth-first order, shown or hidden
  /// The first T in depth-first order for which `pred(T&)` is true. Cheap to call every frame:
  /// the Ts are listed once per change to the order (objects or components made, destroyed or
  /// moved), so a call visits only them.
  template <class T, class Pred>
  T* FindComponent(Pred&& pred) const;
  template <class T>
  std::vector<T*> FindComponents() const;
  size_t objectCount() const { return liveObjects_; }

  /// Destroys the object and its subtree at the end of this frame (or after `delay` seconds
  /// of scaled time): disable hooks, then destroy hooks.
  void Destroy(SceneObject& obj, float delay = 0);
  void Destroy(Component& c);
  /// Copies an object and its subtree, components and field values; references inside the copy
  /// point at the copy. Creation hooks run for the copy as for a loaded scene.
  SceneObject& Instantiate(const SceneObject& source, Transform* parent = nullptr);

  /// While a build is open, created objects and added components get no hooks; EndBuild runs
  /// the creation and enable hooks in depth-first order, as a scene load does. Nestable.
  void BeginBuild();
  void EndBuild();
  bool building() const { return buildDepth_ > 0; }

  // --- Scene ---
  const std::string& sceneName() const { return sceneName_; }
  void SetSceneName(std::string name) { sceneName_ = std::move(name); }
  /// Destroys at once every object that does not survive scene loads (hooks as for Destroy).
  void ClearScene();
  /// Runs `fn` at the end of this frame, after destruction (the scene loader swaps scenes here).
  void AtEndOfFrame(std::function<void()> fn);

  // --- Time ---
  const TimeState& time() const { return time_; }
  float timeScale() const { return time_.timeScale; }
  void SetTimeScale(float scale);
  Random& random() { return random_; }

  /// One frame of `dt` seconds of real time (see World.cpp for the phases).
  void Step(float dt);
  /// Background: the simulation pauses (only the real clock runs) and every component hears
  /// OnAppBackground(true); foreground resumes it.
  void SetAppBackground(bool background);
  bool inBackground() const { return background_; }
  /// The game hold (a pause panel): while set no scaled time passes. Scaled frame time is 0, so
  /// no physics step runs and no timed wait or delayed call comes due; per-frame hooks still run
  /// (the panel's buttons must work), and sound sources hold their place. It is kept apart from
  /// the time scale, so code that sets the scale every frame never lifts it.
  void SetHeld(bool held);
  bool held() const { return held_; }

  // --- Engine systems ---
  /// The world's one T, installed when the world was created (see SystemOrder).
  template <class T>
  T& System() const;

  // --- Used by Component ---
  RoutineId StartRoutine(Component& owner, std::string name, Routine routine);
  void StopRoutines(const Component& owner, std::string_view name);  ///< empty name: all
  void StopRoutine(RoutineId id);
  bool IsRoutineRunning(const Component& owner, std::string_view name) const;
  void Invoke(Component& owner, std::string operation, float delay, float repeat);
  void CancelInvoke(const Component& owner, std::string_view operation);  ///< empty: all
  bool IsInvoking(const Component& owner, std::string_view operation) const;
  size_t routineCount() const { return scheduler_.routineCount(); }

  // --- Used by SceneObject / Transform / Component ---
  void SetActive(SceneObject& obj, bool active);
  void SetEnabled(Component& c, bool on);
  /// The component's per-step hooks are its type's (all of them for an unregistered type).
  Component* AddComponent(SceneObject& obj, std::unique_ptr<Component> c, const ComponentType* type);
  Component* AddComponent(SceneObject& obj, std::unique_ptr<Component> c, const ComponentType* type, uint8_t hooks);
  void Reparent(SceneObject& obj, SceneObject* newParent, int siblingIndex = -1);
  void MarkOrderDirty() { OrderChanged(); }
  /// A watched object moved (Transform::Watch); each is listed once until taken.
  void NoteMoved(ObjectId id) { moved_.push_back(id); }
  /// Hands over the watched objects that moved, or changed layer, since the last call (some
  /// may be gone by now) and starts a new list. Their world poses are current afterwards.
  void TakeMovedObjects(std::vector<ObjectId>& out);

  /// Parents `child` under `anchor` for as long as the anchor stays: when the anchor or one of
  /// its ancestors is about to be hidden or destroyed, the child first goes back to the parent
  /// it had before (the root if that is gone), keeping its world pose, so it is never hidden or
  /// destroyed with the anchor. Attaching an attached child again keeps its first parent.
  void AttachUntilHidden(SceneObject& child, SceneObject& anchor);

 private:
  struct ObjectSlot {
    std::unique_ptr<SceneObject> obj;
    uint16_t generation = 1;
  };
  struct ComponentSlot {
    std::unique_ptr<Component> c;
    uint16_t generation = 1;
    uint32_t hideEpoch = 0;  // bumped whenever the component's object is hidden or destroyed
  };
  struct Attachment {
    ObjectId child, anchor, formerParent;
  };
  /// Sends attached children under `leaving` back before it is hidden or destroyed.
  void ReleaseAttachments(SceneObject& leaving);

  void Activate(SceneObject& obj);
  void RunActivationHooks(SceneObject& obj);
  void Deactivate(SceneObject& obj);
  void DestroyNow(ObjectId id);
  void DestroyComponentNow(ComponentId id);
  void RebuildOrder();
  friend class Scheduler;
  /// The component's hide epoch is `epoch` (false for a slot that does not exist).
  bool HideEpochIs(ComponentId id, uint32_t epoch) const {
    return id.index < components_.size() && components_[id.index].hideEpoch == epoch;
  }
  /// Makes `w` the current world and returns the one that was.
  static World* SwapCurrent(World* w);
  void RunDestruction();
  void PhysicsStep();
  [[noreturn]] static void NoSuchSystem(size_t index);

  [[noreturn]] static void OffThread(const char* what);
  static constexpr int kMaxWorlds = 1 << 16;
  static World* worlds_[kMaxWorlds];  // by index; 0 is never a world
  std::thread::id owner_ = std::this_thread::get_id();
  uint16_t index_ = 0;
  std::vector<ObjectSlot> objects_;
  std::vector<uint32_t> freeObjects_;
  std::vector<ComponentSlot> components_;
  std::vector<uint32_t> freeComponents_;
  std::vector<ObjectId> roots_;
  size_t liveObjects_ = 0;
  uint64_t hierarchyEdits_ = 0;
  uint64_t tagEdits_ = 0;

  std::vector<ComponentId> order_;
  bool orderDirty_ = true;
  uint64_t orderEdits_ = 0;  // counts changes to the depth-first order of components
  void OrderChanged() {
    orderDirty_ = true;
    ++orderEdits_;
  }
  // Look-ups keep their own copy of the order (rebuilding order_ resets the hook lists, which
  // must not happen under a walk), and per C++ type the ids of its components in that order.
  // Both are good while orderEdits_ is what they were built at.
  struct TypedList {
    const void* key;
    uint64_t builtAt;
    std::vector<ComponentId> ids;
  };
  mutable std::vector<ComponentId> lookupOrder_;
  mutable uint64_t lookupBuiltAt_ = ~uint64_t(0);
  mutable std::vector<std::unique_ptr<TypedList>> typedLists_;  // boxed: a list stays put while walked
  const std::vector<ComponentId>& LookupOrder() const;
  template <class Fn>
  bool Visit(SceneObject& o, Fn& fn) const;
  /// The ids of the components that are Ts, in depth-first order.
  template <class T>
  const std::vector<ComponentId>& ComponentsOf() const;
  std::vector<ObjectId> moved_;  // see NoteMoved

  // Live components in depth-first order (by orderIndex_), one list per step hook, holding only
  // those whose type overrides it; `waiting_` holds the ones still owed their first frame. Kept
  // up to date as components go live or stop being live; rebuilt with the order. A component
  // made since the last rebuild has no place yet and joins at the next one.
  struct HookList {
    struct Entry {
      uint32_t order;
      ComponentId id;
    };
    std::vector<Entry> entries;
    uint32_t edits = 0;  // lets a walk notice that a hook changed the list under it
    size_t LowerBound(uint32_t order) const;
    void Insert(uint32_t order, ComponentId id);
    void Erase(uint32_t order);
  };
  HookList waiting_;
  HookList frameHooks_;
  HookList physicsHooks_;
  void SetLive(Component& c, bool live);
  /// Calls `fn` on each live entry in order, each at most once, including entries that join
  /// later in the order while the walk runs.
  template <class Fn>
  void WalkHooks(HookList& list, Fn&& fn);

  Scheduler scheduler_{*this};

  std::vector<Attachment> attachments_;
  std::vector<ObjectId> destroyQueue_;
  std::vector<ComponentId> componentDestroyQueue_;
  std::vector<std::pair<ObjectId, double>> delayedDestroys_;
  std::vector<std::function<void()>> endOfFrame_;

  int buildDepth_ = 0;
  std::vector<ObjectId> built_;     // top-most objects created during the open build
  std::vector<ObjectId> builtAll_;  // every object created during it

  std::vector<std::unique_ptr<EngineSystem>> systems_;  // by declaration index
  std::vector<EngineSystem*> systemOrder_;              // in SystemOrder

  template <class Fn>
  void ForEachSystem(Fn&& fn) {
    for (EngineSystem* s : systemOrder_) fn(*s);
  }

  TimeState time_;
  double accumulator_ = 0;
  Random random_;
  std::string sceneName_;
  bool background_ = false;
  bool held_ = false;
};

template <class T>
const std::vector<ComponentId>& World::ComponentsOf() const {
  const void* key = detail::TypeKey<std::remove_cv_t<T>>();
  TypedList* list = nullptr;
  for (const auto& l : typedLists_)
    if (l->key == key) {
      list = l.get();
      break;
    }
  if (!list) list = typedLists_.emplace_back(new TypedList{key, ~uint64_t(0), {}}).get();
  if (list->builtAt != orderEdits_) {
    list->ids.clear();
    for (ComponentId id : LookupOrder())
      if (ComponentCast<T>(Get(id))) list->ids.push_back(id);
    list->builtAt = orderEdits_;
  }
  return list->ids;
}

template <class T>
T* World::FindComponent() const {
  for (ComponentId id : ComponentsOf<T>())
    if (auto* t = ComponentCast<T>(Get(id))) return t;
  return nullptr;
}

template <class T, class Pred>
T* World::FindComponent(Pred&& pred) const {
  // By index: `pred` may change the scene, and with it the list.
  const std::vector<ComponentId>& ids = ComponentsOf<T>();
  for (size_t i = 0; i < ids.size(); ++i)
    if (auto* t = ComponentCast<T>(Get(ids[i])); t && pred(*t)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> World::FindComponents() const {
  std::vector<T*> out;
  for (ComponentId id : ComponentsOf<T>())
    if (auto* t = ComponentCast<T>(Get(id))) out.push_back(t);
  return out;
}

template <class T>
T& World::System() const {
  size_t i = T::kSystemIndex;
  if (i >= systems_.size() || !systems_[i]) NoSuchSystem(i);
  return static_cast<T&>(*systems_[i]);
}

}  // namespace vesper

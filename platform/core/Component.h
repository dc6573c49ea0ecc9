// The base of every component: the hooks the frame loop calls, the enabled flag, and the
// component's timed routines and delayed calls.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"

namespace vesper {

class World;
class ComponentType;
class Collider;    // defined by the physics layer
struct Collision;  // defined by the physics layer

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // --- Hooks, called by the world (see World::Step for the order) ---
  /// Creation: once, the first time the object is active in the hierarchy.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  /// Once, before the first OnFrame, only while enabled and active.
  virtual void OnFirstFrame() {}
  virtual void OnFrame() {}
  /// Before each fixed 0.02 s physics step.
  virtual void OnPhysicsStep() {}
  /// Trigger and collision contacts, after the physics step. `other` is valid for the call only.
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerStay(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  virtual void OnCollisionEnter(const Collision& contact) { (void)contact; }
  /// The app went to the background (true) or came back (false).
  virtual void OnAppBackground(bool background) { (void)background; }
  /// At the end of the frame the object (or this component) is destroyed in.
  virtual void OnDestroy() {}

  // --- State ---
  bool enabled() const { return enabled_; }
  /// Disabling runs OnDisable only: routines and delayed calls go on until the object is hidden
  /// or destroyed. Enabling a component of an active object runs OnEnable.
  void SetEnabled(bool on);
  /// Enabled, and the object is active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool IsCreated() const { return created_; }

  SceneObject& object() const;
  Transform& transform() const;
  World& world() const;
  ObjectId objectId() const { return owner_; }
  ComponentId componentId() const { return id_; }
  const ComponentType* type() const { return type_; }
  /// The registered type name ("GameManager"); empty for unregistered types.
  const std::string& typeName() const;
  /// The hooks its type overrides (Hook:: bits of ComponentHooks.h).
  uint8_t hooks() const { return hooks_; }

  template <class T>
  T* GetComponent() const;

  /// Whether a reference the component needs is usable: a `Ref`, `ObjectRef` or `Asset` that
  /// resolves (or loads), or a bool. When it is not set, logs once per component and field
  /// `Type "object/path": "field" is not set`, so the caller can skip the step. An asset whose
  /// path is set but does not load returns false without that line (the asset cache names it).
  template <class R>
  bool Require(const R& ref, std::string_view field) const;

  // --- Timed routines and delayed calls (scaled time; end when hidden or destroyed) ---
  RoutineId StartRoutine(Routine routine);
  RoutineId StartRoutine(std::string name, Routine routine);
  /// Stops every routine of this component started under `name`.
  void StopRoutine(std::string_view name);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  bool IsRoutineRunning(std::string_view name) const;
  /// Calls the registered operation `operation` (no argument) on this component after `delay`
  /// seconds of scaled time.
  void Invoke(std::string operation, float delay);
  /// Same, then again every `repeat` seconds until cancelled.
  void InvokeRepeating(std::string operation, float delay, float repeat);
  void CancelInvoke();
  void CancelInvoke(std::string_view operation);
  bool IsInvoking(std::string_view operation) const;

 private:
  friend class World;
  void ReportUnset(std::string_view field) const;
  ObjectId owner_{};
  ComponentId id_{};
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;                            // OnCreate has run
  bool live_ = false;                               // OnEnable has run without a matching OnDisable
  bool started_ = false;                            // OnFirstFrame has run
  uint8_t hooks_ = 0;                               // the per-step hooks the type overrides (ComponentHooks.h)
  uint32_t orderIndex_ = ~0u;                       // place in the world's depth-first order; ~0u: not placed yet
  bool destroying_ = false;                         // marked for end-of-frame destruction
  mutable std::vector<std::string> reportedUnset_;  // fields Require has named in the log
};

template <class R>
bool Component::Require(const R& ref, std::string_view field) const {
  if constexpr (std::is_same_v<R, bool>) {
    if (ref) return true;
  } else if constexpr (requires { ref.empty(); }) {
    if (!ref.empty()) return ref.Get() != nullptr;
  } else {
    if (ref.Get()) return true;
  }
  ReportUnset(field);
  return false;
}

template <class T>
Ref<T>::Ref(const T* c) : id_(c ? static_cast<const Component*>(c)->componentId() : ComponentId{}) {}

}  // namespace vesper

#include "platform/core/SceneObject.h"

namespace vesper {
template <class T>
T* Component::GetComponent() const {
  return object().template GetComponent<T>();
}
}  // namespace vesper

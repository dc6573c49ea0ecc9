// Generation-checked handles to scene objects and components.
//
// A handle names its world, a slot and the slot's generation. Destroying the target bumps the
// generation, so every handle to it reads as none from then on: an object destroyed with its
// scene is simply absent, and no raw pointer needs to survive a frame.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <typeinfo>

namespace vesper {

class SceneObject;
class Component;
class Transform;

struct ObjectId {
  uint32_t index = 0;
  uint16_t world = 0;
  uint16_t generation = 0;  ///< 0 is never used by a live object: a default id is none.
  constexpr bool IsNone() const { return generation == 0; }
  constexpr auto operator<=>(const ObjectId&) const = default;
};

struct ComponentId {
  uint32_t index = 0;
  uint16_t world = 0;
  uint16_t generation = 0;
  constexpr bool IsNone() const { return generation == 0; }
  constexpr auto operator<=>(const ComponentId&) const = default;
};

/// Resolve a handle to its target, or nullptr if it was destroyed (or never set).
/// The pointer is good for the current call only: keep the handle, not the pointer.
SceneObject* ResolveObject(ObjectId id);
Component* ResolveComponent(ComponentId id);

/// A reference to a scene object that reads as none once the object is destroyed.
class ObjectRef {
 public:
  constexpr ObjectRef() = default;
  constexpr explicit ObjectRef(ObjectId id) : id_(id) {}
  ObjectRef(const SceneObject* obj);  // NOLINT(google-explicit-constructor): handles convert freely
  ObjectRef(std::nullptr_t) {}        // NOLINT(google-explicit-constructor)

  SceneObject* Get() const { return ResolveObject(id_); }
  SceneObject* operator->() const { return Get(); }
  SceneObject& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAlive() const { return Get() != nullptr; }
  ObjectId id() const { return id_; }
  /// Identity comparison; two dead handles to different objects still differ.
  bool operator==(const ObjectRef& o) const { return id_ == o.id_; }
  bool operator==(std::nullptr_t) const { return !IsAlive(); }

 private:
  ObjectId id_{};
};

/// `dynamic_cast<T*>(c)`, quicker when `c` is exactly a T, as most typed look-ups find: two
/// type names compared cost a fraction of the cast's search of the class hierarchy. C must be
/// complete where this is used (it is, wherever T is).
template <class T, class C>
T* ComponentCast(C* c) {
  if (!c) return nullptr;
  if constexpr (std::is_base_of_v<C, T>)
    if (typeid(*c) == typeid(T)) return static_cast<T*>(c);
  return dynamic_cast<T*>(c);
}

/// A typed reference to a component. Reads as none once the component (or its object) is
/// destroyed, or if the component is not a T.
template <class T>
class Ref {
 public:
  constexpr Ref() = default;
  constexpr explicit Ref(ComponentId id) : id_(id) {}
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(const T* c);        // NOLINT(google-explicit-constructor)
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : id_(o.id()) {}  // NOLINT(google-explicit-constructor)

  T* Get() const { return ComponentCast<T>(ResolveComponent(id_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAlive() const { return Get() != nullptr; }
  ComponentId id() const { return id_; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }
  bool operator==(std::nullptr_t) const { return !IsAlive(); }

 private:
  ComponentId id_{};
};

}  // namespace vesper

template <>
struct std::hash<vesper::ObjectId> {
  size_t operator()(const vesper::ObjectId& id) const noexcept {
    return (size_t(id.index) << 32) ^ (size_t(id.world) << 16) ^ id.generation;
  }
};
template <>
struct std::hash<vesper::ComponentId> {
  size_t operator()(const vesper::ComponentId& id) const noexcept {
    return (size_t(id.index) << 32) ^ (size_t(id.world) << 16) ^ id.generation;
  }
};

// Generation-checked handles to scene objects and components.
//
// A handle names its world, a slot and the slot's generation. Destroying the target bumps the
// generation, so every handle to it reads as none from then on: an object destroyed with its
// scene is simply absent, and no raw pointer needs to survive a frame.
#pragma once

#include <compare>
#include <cstddef>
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

class ComponentType;

namespace detail {
/// One address per C++ type: the key its reflected type is registered under (Registry::KeyOf).
template <class T>
const void* TypeKey() {
  static const char key = 0;
  return &key;
}
/// The reflected type registered under `key` if its whole base chain came from VESPER_COMPONENT
/// declarations, else null (a chain registered by hand need not mirror the C++ classes). `seen`
/// keeps the registry's size at a miss, so a miss is looked up again only once it has grown.
const ComponentType* DeclaredType(const void* key, size_t& seen);
/// Aborts naming both types: a component's C++ class derives from `want` while its declared
/// base chain does not lead there (a VESPER_COMPONENT naming the wrong base).
[[noreturn]] void ChainMismatch(const ComponentType* type, const ComponentType* want);

/// T's declared reflected type, looked up once it exists. Main loop only, as components are.
template <class T>
const ComponentType* DeclaredTypeOf() {
  static const ComponentType* found = nullptr;
  static size_t seen = ~size_t(0);
  if (!found) found = DeclaredType(TypeKey<T>(), seen);
  return found;
}
}  // namespace detail

/// `dynamic_cast<T*>(c)`, quicker. A component's reflected type is its exact class, so an equal
/// key is a T without a cast; and a declared chain (VESPER_COMPONENT bases, each one checked to
/// be a C++ base) answers by whether it passes T's declared type, also without one. Anything
/// else (unregistered classes, chains registered by hand) takes the cast.
/// C must be complete where this is used (it is, wherever T is).
template <class T, class C>
T* ComponentCast(C* c) {
  if (!c) return nullptr;
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_base_of_v<std::remove_cv_t<C>, U>) {
    if (const auto* type = c->type()) {
      if (type->key == detail::TypeKey<U>()) return static_cast<T*>(c);
      if (const ComponentType* want = type->declaredChain ? detail::DeclaredTypeOf<U>() : nullptr) {
        auto t = type->base;
        while (t && t != want) t = t->base;
        if (t) return static_cast<T*>(c);
#if VESPER_THREAD_CHECKS
        if (dynamic_cast<T*>(c)) detail::ChainMismatch(type, want);
#endif
        return nullptr;
      }
    }
  }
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

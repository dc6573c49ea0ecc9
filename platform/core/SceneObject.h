// A scene object: name, tag, layer, active flag, transform and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Transform.h"
#include "platform/core/Value.h"

namespace vesper {

class World;
class Component;

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  /// Renaming changes which object a path below its parent names (see World::hierarchyEdits).
  void SetName(std::string name);
  const std::string& tag() const { return tag_; }
  /// Counted by World::tagEdits (physics keeps its tagged colliders by it).
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Layer number 0..31 (names in content/project.json).
  int layer() const { return layer_; }
  void SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    if (transform_.watchers_) transform_.NoteMoved();  // physics filters by layer
  }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Shows or hides the object and its subtree; runs the enable/disable (and first creation)
  /// hooks at once, and ends routines and delayed calls of everything it hides.
  void SetActive(bool active);

  /// Objects marked so stay when another scene replaces the current one (roots only; marking
  /// a child moves it to the root first).
  bool survivesSceneLoad() const { return survivesSceneLoad_; }
  void SetSurvivesSceneLoad(bool on);

  /// Marked as never moving (the scene file's "static"): the window may merge its renderers'
  /// meshes with others at load. The mark covers the object's subtree; see staticInHierarchy.
  bool staticSelf() const { return static_; }
  void SetStatic(bool on) { static_ = on; }
  /// This object or one of its parents is marked static.
  bool staticInHierarchy() const;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const;
  ObjectId id() const { return id_; }
  ObjectRef ref() const { return ObjectRef(id_); }
  /// True once Destroy was asked for; the object goes at the end of the frame.
  bool IsDestroying() const { return destroying_; }

  // --- Components ---
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  /// Depth-first over this object and its descendants; hidden ones only if asked.
  template <class T>
  T* GetComponentInChildren(bool includeHidden = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeHidden = false) const;
  template <class T>
  T* GetComponentInParent() const;
  /// Adds a component of C++ type T (must be registered); its hooks run now if the object is
  /// active and no scene build is in progress.
  template <class T>
  T& AddComponent();
  /// Adds a component by registered type name; nullptr for an unknown name.
  Component* AddComponent(std::string_view typeName);
  /// The component with that registered type name (or a subtype of it).
  Component* GetComponent(std::string_view typeName) const;
  const std::vector<ComponentId>& componentIds() const { return components_; }
  std::vector<Component*> components() const;

  /// Calls the operation named `operation` on every component of this object that has it
  /// (registered operations). Returns how many were called.
  int SendMessage(std::string_view operation, const Value& arg = {});

  /// Path of names from the root, separated by '/'.
  std::string Path() const;

 private:
  friend class World;
  friend class Transform;
  SceneObject() = default;
  Component* ComponentAt(size_t i) const;
  Component* AddComponentPtr(std::unique_ptr<Component> c, const void* typeKey, uint8_t hooks);

  ObjectId id_{};
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool survivesSceneLoad_ = false;
  bool static_ = false;
  bool inOpenBuild_ = false;  // created during the world's open build, not yet settled by EndBuild
  bool destroying_ = false;
  Transform transform_;
  std::vector<ComponentId> components_;
};

}  // namespace vesper

#include "platform/core/Registry.h"

namespace vesper {

template <class T>
T* SceneObject::GetComponent() const {
  for (size_t i = 0; i < components_.size(); ++i)
    if (auto* c = ComponentCast<T>(ComponentAt(i))) return c;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (size_t i = 0; i < components_.size(); ++i)
    if (auto* c = ComponentCast<T>(ComponentAt(i))) out.push_back(c);
  return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeHidden) const {
  if (!includeHidden && !activeInHierarchy_) return nullptr;
  if (T* c = GetComponent<T>()) return c;
  for (int i = 0; i < transform_.childCount(); ++i)
    if (T* c = transform_.GetChild(i)->object().GetComponentInChildren<T>(includeHidden)) return c;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeHidden) const {
  std::vector<T*> out;
  if (!includeHidden && !activeInHierarchy_) return out;
  for (T* c : GetComponents<T>()) out.push_back(c);
  for (int i = 0; i < transform_.childCount(); ++i)
    for (T* c : transform_.GetChild(i)->object().GetComponentsInChildren<T>(includeHidden)) out.push_back(c);
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->object().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T& SceneObject::AddComponent() {
  return *static_cast<T*>(AddComponentPtr(std::make_unique<T>(), Registry::KeyOf<T>(), HooksOverriddenBy<T>()));
}

}  // namespace vesper

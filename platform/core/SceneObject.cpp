/*
 * Carries out a scene object's edits and look-ups through the world that owns it. The object holds
 * its components as ids, not pointers, so each access resolves them again and skips those that no
 * longer resolve. Work by type or operation name goes through the Registry first.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace vesper {

ObjectRef::ObjectRef(const SceneObject* obj) : id_(obj ? obj->id() : ObjectId{}) {}

World& SceneObject::world() const { return *World::FromIndex(id_.world); }

void SceneObject::SetName(std::string name) {
  if (name == name_) return;
  name_ = std::move(name);
  world().NoteHierarchyEdit();
}

void SceneObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  tag_ = std::move(tag);
  world().NoteTagEdit();
}

void SceneObject::SetActive(bool active) { world().SetActive(*this, active); }

void SceneObject::SetSurvivesSceneLoad(bool on) {
  // Detached before the flag is set, since only roots may carry it. Clearing the flag leaves the
  // parent alone.
  if (on && transform_.parent()) world().Reparent(*this, nullptr);
  survivesSceneLoad_ = on;
}

bool SceneObject::staticInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (t->object().static_) return true;
  return false;
}

Component* SceneObject::ComponentAt(size_t i) const { return world().Get(components_[i]); }

std::vector<Component*> SceneObject::components() const {
  std::vector<Component*> out;
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = ComponentAt(i)) out.push_back(c);
  return out;
}

Component* SceneObject::AddComponentPtr(std::unique_ptr<Component> c, const void* typeKey, uint8_t hooks) {
  return world().AddComponent(*this, std::move(c), Registry::Instance().FindByKey(typeKey), hooks);
}

Component* SceneObject::AddComponent(std::string_view typeName) {
  const ComponentType* t = Registry::Instance().Find(typeName);
  // An abstract type is registered without a factory, so its name also gives nullptr.
  if (!t || !t->factory) return nullptr;
  return world().AddComponent(*this, t->factory(), t);
}

Component* SceneObject::GetComponent(std::string_view typeName) const {
  const ComponentType* want = Registry::Instance().Find(typeName);
  if (!want) return nullptr;
  // IsA accepts subtypes, so the first match in component order wins, even over a later exact
  // match.
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = ComponentAt(i); c && c->type() && c->type()->IsA(want)) return c;
  return nullptr;
}

int SceneObject::SendMessage(std::string_view operation, const Value& arg) {
  int called = 0;
  ObjectId self = id_;
  // Iterates over a copy, because an operation may add or remove components; ones added meanwhile
  // miss this message.
  for (ComponentId cid : std::vector<ComponentId>(components_)) {
    Component* c = world().Get(cid);
    if (!c || !c->type() || !c->type()->HasOperation(operation)) continue;
    std::string err;
    // A refused argument is logged and not counted: three receivers with one refusal return 2.
    if (Registry::Call(*c, operation, arg, &err) == Registry::CallResult::Ok)
      ++called;
    else
      Log::Warning("message \"%.*s\" to %s: %s", int(operation.size()), operation.data(), c->typeName().c_str(),
                   err.c_str());
    // The call may have removed this object, so its id was copied to a local beforehand.
    if (!world().Get(self)) break;
  }
  return called;
}

std::string SceneObject::Path() const {
  std::string path = name_;
  // Built leaf first: "Door", "Hall/Door", "House/Hall/Door".
  for (Transform* p = transform_.parent(); p; p = p->parent()) path = p->object().name_ + "/" + path;
  return path;
}

}  // namespace vesper

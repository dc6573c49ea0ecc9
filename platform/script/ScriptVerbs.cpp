// The table of playtest verbs and the OBJECT argument syntax every verb shares.
#include "platform/script/ScriptVerbs.h"

#include <charconv>
#include <memory>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vesper {

namespace {
// Entries are boxed so the pointers Find() hands out stay put while modules keep registering.
std::vector<std::unique_ptr<ScriptVerb>>& Table() {
  // Created on the first call, so verbs can be registered at any point during start-up.
  static std::vector<std::unique_ptr<ScriptVerb>> table;
  return table;
}

// The whole text must be an unsigned number that fits: "", "-1" and "2x" are all refused.
bool ParseIndex(std::string_view s, size_t& out) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// A component link leads to the object that holds the component. Null covers both an empty
// reference and a value of some other kind; the caller tells them apart for its message.
SceneObject* ObjectOf(const Value& v) {
  if (auto* r = v.As<ObjectRef>()) return r->Get();
  if (auto* l = v.As<ComponentLink>()) return l->object.Get();
  return nullptr;
}

// "@Type", "@Type#N", "@Type.field", "@Type#N.field[i]".
SceneObject* ResolveComponentQuery(World& world, std::string_view query, std::string* error) {
  std::string_view typeName = query;
  std::string_view field;
  // The query arrives without its "@". "Lamp#2.target[0]" splits at the first dot into Lamp#2 and
  // target[0], then gives type Lamp, nth 2, field target and element 0.
  size_t dot = query.find('.');
  if (dot != std::string_view::npos) {
    typeName = query.substr(0, dot);
    field = query.substr(dot + 1);
  }
  // The index counts from zero, so "@Lamp" and "@Lamp#0" name the same component.
  size_t nth = 0;
  if (size_t hash = typeName.find('#'); hash != std::string_view::npos) {
    if (!ParseIndex(typeName.substr(hash + 1), nth)) {
      SetError(error, "bad index in \"@" + std::string(query) + "\"");
      return nullptr;
    }
    typeName = typeName.substr(0, hash);
  }
  const ComponentType* type = Registry::Instance().Find(typeName);
  if (!type) {
    SetError(error, "no component type \"" + std::string(typeName) + "\"");
    return nullptr;
  }
  Component* found = nullptr;
  size_t seen = 0;
  for (Component* c : world.ComponentsInOrder()) {
    // IsA also accepts types derived from the one named, and these count towards the index.
    if (!c->type() || !c->type()->IsA(type)) continue;
    // Compares before counting, so nth 2 picks the third match. If the loop runs out, seen holds
    // the total for the message below.
    if (seen++ == nth) {
      found = c;
      break;
    }
  }
  if (!found) {
    SetError(error, seen == 0 ? "no " + type->name + " in the scene"
                              : "only " + std::to_string(seen) + " " + type->name + " in the scene");
    return nullptr;
  }
  // With no field given, the answer is the object the component sits on.
  if (field.empty()) return &found->object();

  std::optional<size_t> element;
  if (size_t open = field.find('['); open != std::string_view::npos) {
    size_t i = 0;
    // The test for "]" must come first: for "target[" it fails before the length is computed,
    // which would otherwise wrap below zero. For "target[1]" the length is 9 - 6 - 2, the single
    // digit.
    if (field.back() != ']' || !ParseIndex(field.substr(open + 1, field.size() - open - 2), i)) {
      SetError(error, "bad index in \"@" + std::string(query) + "\"");
      return nullptr;
    }
    element = i;
    field = field.substr(0, open);
  }
  // Looks on the component's actual type, not the one named in the query, so fields added by a
  // derived type can be reached.
  const FieldInfo* info = found->type()->FindField(field);
  if (!info) {
    SetError(error, type->name + " has no field \"" + std::string(field) + "\"");
    return nullptr;
  }
  Value v = info->get(*found);
  if (element) {
    if (!v.IsList()) {
      SetError(error, type->name + "." + std::string(field) + " is not a list");
      return nullptr;
    }
    const ValueList& list = v.AsList();
    if (*element >= list.size()) {
      SetError(error, type->name + "." + std::string(field) + " has " + std::to_string(list.size()) + " entries, no [" +
                          std::to_string(*element) + "]");
      return nullptr;
    }
    Value item = list[*element];  // copy first: the list belongs to v
    v = std::move(item);
  }
  SceneObject* target = ObjectOf(v);
  if (!target) {
    std::string where = type->name + "." + std::string(field);
    if (element) where += "[" + std::to_string(*element) + "]";
    // An empty or dead reference is reported as none; a number or text field is reported as the
    // wrong kind of value.
    SetError(error, v.IsObject() || v.As<ComponentLink>() || v.IsNone() ? where + " is none"
                                                                        : where + " is not an object reference");
  }
  return target;
}

SceneObject* ResolvePath(World& world, std::string_view query, std::string* error) {
  // Only called for queries that contain a slash. "Room/Desk/Lamp" looks for roots named Room and
  // searches below them for Desk/Lamp, while "Room/" leaves rest empty and returns the root
  // itself.
  size_t slash = query.find('/');
  std::string_view rootName = query.substr(0, slash);
  std::string_view rest = query.substr(slash + 1);
  // Several roots may share a name; the first whose subtree has the rest of the path wins.
  for (ObjectId id : world.roots()) {
    SceneObject* root = world.Get(id);
    if (!root || root->name() != rootName) continue;
    if (rest.empty()) return root;
    if (Transform* t = root->transform().Find(rest)) return &t->object();
  }
  SetError(error, "no object at \"" + std::string(query) + "\"");
  return nullptr;
}
}  // namespace

// A verb whose name is taken is overwritten in place, so pointers already handed out by Find stay
// valid and see the new definition.
void ScriptVerbs::Register(ScriptVerb verb) {
  for (auto& v : Table())
    if (v->name == verb.name) {
      *v = std::move(verb);
      return;
    }
  Table().push_back(std::make_unique<ScriptVerb>(std::move(verb)));
}

// The name must match in full, both words included for a name such as "prefs set". Null means that
// no such verb is registered.
const ScriptVerb* ScriptVerbs::Find(std::string_view name) {
  for (auto& v : Table())
    if (v->name == name) return v.get();
  return nullptr;
}

// The verbs come in the order their names were first registered. The table keeps ownership of
// them.
std::vector<const ScriptVerb*> ScriptVerbs::All() {
  std::vector<const ScriptVerb*> out;
  for (auto& v : Table()) out.push_back(v.get());
  return out;
}

// The "@" form is tested first, so a slash inside such a query does not turn it into a path. A
// plain name is looked up last. Null means nothing was found, with the reason in error if the
// caller passed one.
SceneObject* ResolveObjectQuery(World& world, std::string_view query, std::string* error) {
  if (query.empty()) {
    SetError(error, "empty object name");
    return nullptr;
  }
  if (query[0] == '@') return ResolveComponentQuery(world, query.substr(1), error);
  if (query.find('/') != std::string_view::npos) return ResolvePath(world, query, error);
  if (SceneObject* o = world.FindObject(query)) return o;
  SetError(error, "no object named \"" + std::string(query) + "\"");
  return nullptr;
}

}  // namespace vesper

/*
 * Reads, prints and rewrites dynamically typed values. The reference accessors fall back to a
 * shared empty object when the kind differs, so callers may read or loop without checking first.
 * ToString and RemapObjects both recurse through lists and maps, one building text and the other a
 * new value.
 */
#include "platform/core/Value.h"

#include <cstdio>

#include "platform/core/SceneObject.h"

namespace vesper {

const std::string& Value::AsString() const {
  static const std::string empty;
  auto* s = std::get_if<std::string>(&v);
  return s ? *s : empty;
}

const ValueList& Value::AsList() const {
  static const ValueList empty;
  // Both the kind and the pointer are checked, since a list value can hold a null pointer.
  auto* l = std::get_if<std::shared_ptr<ValueList>>(&v);
  return l && *l ? **l : empty;
}

const ValueMap& Value::AsMap() const {
  static const ValueMap empty;
  auto* m = std::get_if<std::shared_ptr<ValueMap>>(&v);
  return m && *m ? **m : empty;
}

// A linear scan that returns the first match if a key is repeated. The pointer leads into the
// map's own storage, so it lasts only while that map is alive and unchanged; a value that is not a
// map gives nullptr.
const Value* Value::Find(std::string_view key) const {
  for (const auto& [k, val] : AsMap())
    if (k == key) return &val;
  return nullptr;
}

const char* Value::KindName() const {
  // The numbers are positions in Value::Storage, so a kind added or moved there must be matched
  // here, or later kinds get the wrong name.
  switch (v.index()) {
    case 0: return "nothing";
    case 1: return "an integer";
    case 2: return "a number";
    case 3: return "a bool";
    case 4: return "a string";
    case 5: return "a 2-vector";
    case 6: return "a 3-vector";
    case 7: return "a colour";
    case 8: return "a rotation";
    case 9: return "an object";
    case 10: return "a component";
    case 11: return "an asset";
    case 12: return "a list";
    case 13: return "a map";
  }
  return "?";
}

namespace {
std::string Num(double d) {
  char buf[32];
  // Six significant digits: 0.5 prints as 0.5, 2.0 as 2 and 1234567.0 as 1.23457e+06, so the text
  // may not read back as the same number.
  std::snprintf(buf, sizeof buf, "%g", d);
  return buf;
}
}  // namespace

std::string Value::ToString() const {
  struct V {
    std::string operator()(std::monostate) const { return "none"; }
    std::string operator()(int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return Num(d); }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    // Strings go in without quotes, also inside lists, so a list of "a" and 1 prints as [a, 1].
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const Vec2& a) const { return "(" + Num(a.x) + ", " + Num(a.y) + ")"; }
    std::string operator()(const Vec3& a) const { return "(" + Num(a.x) + ", " + Num(a.y) + ", " + Num(a.z) + ")"; }
    std::string operator()(const Color& c) const {
      return "(" + Num(c.r) + ", " + Num(c.g) + ", " + Num(c.b) + ", " + Num(c.a) + ")";
    }
    std::string operator()(const Quat& q) const {
      return "(" + Num(q.x) + ", " + Num(q.y) + ", " + Num(q.z) + ", " + Num(q.w) + ")";
    }
    std::string operator()(const ObjectRef& r) const { return r ? r->name() : "none"; }
    // Only the object's name is shown; the wanted component type is left out.
    std::string operator()(const ComponentLink& l) const { return l.object ? l.object->name() : "none"; }
    std::string operator()(const AssetPath& a) const { return a.path.empty() ? "none" : a.path; }
    std::string operator()(const std::shared_ptr<ValueList>& l) const {
      std::string s = "[";
      if (l)
        for (size_t i = 0; i < l->size(); ++i) {
          if (i) s.append(", ");
          s.append((*l)[i].ToString());
        }
      s.push_back(']');
      return s;
    }
    std::string operator()(const std::shared_ptr<ValueMap>& m) const {
      std::string s = "{";
      if (m)
        for (size_t i = 0; i < m->size(); ++i) {
          if (i) s.append(", ");
          s.append((*m)[i].first).append(": ").append((*m)[i].second.ToString());
        }
      s.push_back('}');
      return s;
    }
  };
  return std::visit(V{}, v);
}

Value RemapObjects(const Value& v, const std::function<ObjectRef(ObjectRef)>& map) {
  if (auto* r = v.As<ObjectRef>()) return Value(map(*r));
  // The wanted type name is kept, and only the object is swapped.
  if (auto* l = v.As<ComponentLink>()) return Value(ComponentLink{map(l->object), l->type});
  if (v.IsList()) {
    // Lists and maps are rebuilt because copying a Value shares its container, so replacing
    // entries in place would change the source as well.
    ValueList out;
    out.reserve(v.AsList().size());
    for (const Value& e : v.AsList()) out.push_back(RemapObjects(e, map));
    return Value(std::move(out));
  }
  if (v.IsMap()) {
    ValueMap out;
    out.reserve(v.AsMap().size());
    // Keys and their order carry over unchanged; only the values are remapped.
    for (const auto& [k, e] : v.AsMap()) out.emplace_back(k, RemapObjects(e, map));
    return Value(std::move(out));
  }
  return v;
}

}  // namespace vesper

// Compiling scene and prefab files into plans, and building plans into the world.
//
// Compiling runs in two passes. The first walks the object tree, expands prefab instances and
// records every id, object and component, so the second can convert field values (including
// references to objects anywhere in the file) knowing the whole scene. References inside a plan
// are handles into the plan itself (world index 0, which no live world uses); BuildScene maps
// them to the objects it creates.
#include "platform/scene/SceneFile.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/scene/ProjectSettings.h"

namespace vesper {

// Turns parsed JSON into a ScenePlan, a flat list of objects with parents before children, and
// turns a plan into live objects. Compiler walks the tree through Objects, Object and Instance,
// filling ids_ with scoped names and pending_ with field values still to convert; ConvertFields
// then works through pending_. Problems go to an ErrorList and do not stop the walk, so one run
// can report many of them, but a single one makes Run return no plan. CompileScene and
// ValidateSceneFile give errors as text lines, while CheckSceneFile keeps them as issues next to
// the partial plan.
size_t ScenePlan::RootCount() const {
  size_t n = 0;
  for (const Object& o : objects) n += o.parent < 0;
  return n;
}

// Walks up the parent links and puts each name in front, giving for example "Room/Door/Handle". An
// index outside the list gives an empty path.
std::string ScenePlan::PathOf(size_t index) const {
  std::string path;
  // Bounded by the object count: parents always come before their children.
  for (int i = int(index); i >= 0 && size_t(i) < objects.size(); i = objects[size_t(i)].parent)
    path = path.empty() ? objects[size_t(i)].name : objects[size_t(i)].name + "/" + path;
  return path;
}

std::string SceneIssue::Format() const {
  std::string s = file;
  if (line > 0) s += ":" + std::to_string(line) + ":" + std::to_string(col);
  s += ": ";
  if (!object.empty()) s += "\"" + object + "\": ";
  s += message;
  if (!suggestion.empty()) s += " (did you mean \"" + suggestion + "\"?)";
  return s;
}

// Finds the candidate closest to a misspelt name, ignoring case, or returns an empty string if
// none is close enough. On a tie the earlier candidate wins.
std::string NearestName(const std::string& name, const std::vector<std::string>& candidates) {
  auto lower = [](char c) { return char(std::tolower((unsigned char)c)); };
  std::string best;
  // The comparison below is strict, so this allows up to a third of the name's length in edits,
  // and at least one: 8 letters give 8 / 3 = 2, a start value of 3 and at most 2 edits.
  size_t bestDistance = std::max<size_t>(1, name.size() / 3) + 1;
  std::vector<size_t> row, prev;
  for (const std::string& c : candidates) {
    if (c == name) continue;
    // Levenshtein distance over two rows.
    prev.resize(c.size() + 1);
    row.resize(c.size() + 1);
    for (size_t j = 0; j <= c.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= name.size(); ++i) {
      row[0] = i;
      for (size_t j = 1; j <= c.size(); ++j)
        row[j] = std::min({prev[j] + 1, row[j - 1] + 1, prev[j - 1] + (lower(name[i - 1]) != lower(c[j - 1]))});
      // After the swap prev holds the row just filled, so when the loop ends prev[c.size()] is the
      // distance for the whole name, also when name is empty and the loop never ran.
      std::swap(row, prev);
    }
    if (prev[c.size()] < bestDistance) {
      bestDistance = prev[c.size()];
      best = c;
    }
  }
  return best;
}

namespace {

constexpr uint16_t kPlanWorld = 0;

// Makes a handle whose index is the object's position in plan.objects; BuildScene uses that index
// to find the object it created.
ObjectId PlanId(size_t index) { return ObjectId{uint32_t(index), kPlanWorld, 1}; }

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Collects error lines, each distinct text once, and passes on at most limit_ of them while count_
// keeps the true number. The caller's vector is held by reference and appended to, so it must
// outlive this object.
class ErrorList {
 public:
  ErrorList(std::vector<std::string>& out, size_t limit) : out_(out), limit_(limit) {}
  /// Also keep each error as an issue on its object (index into the plan's objects).
  struct Raw {
    // Points into a document it does not own, so the plan that holds the documents must still be
    // there when the entries are read.
    const JsonDoc* doc;
    uint32_t offset;
    int object;
    std::string message, suggestion;
  };
  void KeepIssues(std::vector<Raw>* raw) { raw_ = raw; }
  void Add(const JsonDoc& doc, uint32_t offset, const std::string& msg, int object = -1,
           const std::string& suggestion = {}) {
    if (AddLine(doc.Where(offset) + ": " + msg) && raw_) raw_->push_back({&doc, offset, object, msg, suggestion});
  }
  bool AddLine(std::string line) {
    // A broken prefab would otherwise repeat its errors once per instance.
    if (!seen_.insert(line).second) return false;
    ++count_;
    if (shown_ < limit_) {
      out_.push_back(std::move(line));
      ++shown_;
    }
    return true;
  }
  // Call once, after the last Add: with a limit of 20 and 23 distinct errors it appends "3 more
  // errors not shown".
  void Finish() {
    if (count_ > shown_) out_.push_back(std::to_string(count_ - shown_) + " more errors not shown");
  }
  size_t count() const { return count_; }

 private:
  std::vector<std::string>& out_;
  size_t limit_;
  size_t count_ = 0, shown_ = 0;
  std::unordered_set<std::string> seen_;
  std::vector<Raw>* raw_ = nullptr;
};

struct ConvError {
  std::string path;  // "[2]", "[0].arg", ...
  std::string msg;
  uint32_t offset = 0;
  std::string suggestion;  // the nearest real name for a misspelt one
};

// Types without a factory are abstract and left out, so a suggestion names a type that can really
// be added.
std::vector<std::string> TypeNames() {
  std::vector<std::string> names;
  for (const ComponentType* t : Registry::Instance().Types())
    if (t->factory) names.push_back(t->name);
  return names;
}

std::vector<std::string> FieldNames(const ComponentType& type) {
  std::vector<std::string> names;
  for (const FieldInfo* f : type.AllFields()) names.push_back(f->name);
  return names;
}

// Records the place and text of a failure and returns false, so a converter can return its result
// directly. It leaves path alone, because the callers add that on the way out.
bool Fail(ConvError& e, const JsonNode& at, std::string msg) {
  e.offset = at.offset;
  e.msg = std::move(msg);
  return false;
}

// Copies a list of minCount to maxCount numbers into out, which must have room for maxCount.
// Entries the list does not have keep the caller's value.
bool Numbers(const JsonNode& n, float* out, size_t minCount, size_t maxCount, ConvError& e, const char* what) {
  if (!n.IsArray() || n.items.size() < minCount || n.items.size() > maxCount)
    return Fail(e, n,
                std::string("expected ") + what + ", found " +
                    (n.IsArray() ? "a list of " + std::to_string(n.items.size()) : std::string(n.KindName())));
  for (size_t k = 0; k < n.items.size(); ++k) {
    const JsonNode& x = n.items[k];
    if (!x.IsNumber()) return Fail(e, x, std::string("expected a number, found ") + x.KindName());
    double d = x.Number();
    // Floats end near 3.4e38, so a larger double has no finite float value; the bound stays a
    // little below that.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return Fail(e, x, "the number is out of range");
    out[k] = float(d);
  }
  return true;
}

// Tells whether a JSON value matches a field kind without any widening: an Int fits Int or Enum
// but not Float. Only the first overload round in Call uses it; Convert is more lenient and takes
// 5 for a Float.
bool KindFits(const JsonNode& n, FieldKind k) {
  switch (n.kind) {
    case JsonNode::Kind::Int: return k == FieldKind::Int || k == FieldKind::Enum;
    case JsonNode::Kind::Float: return k == FieldKind::Float;
    case JsonNode::Kind::Bool: return k == FieldKind::Bool;
    case JsonNode::Kind::String:
      return k == FieldKind::String || k == FieldKind::Enum || k == FieldKind::Asset || k == FieldKind::Color;
    case JsonNode::Kind::Object: return k == FieldKind::Object || k == FieldKind::Component;
    case JsonNode::Kind::Array:
      return k == FieldKind::Vec2 || k == FieldKind::Vec3 || k == FieldKind::Color || k == FieldKind::Quat ||
             k == FieldKind::List || k == FieldKind::Callbacks;
    case JsonNode::Kind::Null: return k == FieldKind::Object || k == FieldKind::Component || k == FieldKind::Asset;
  }
  return false;
}

struct IdEntry {
  int object = -1;
  const JsonDoc* doc = nullptr;
  uint32_t offset = 0;
};

// A field value found in pass 1 and converted in pass 2. Object and component are indices because
// the plan's vectors still grow; node and doc point into documents that plan_->docs keeps alive,
// and scope is the id prefix to resolve references with.
struct PendingField {
  int object;
  int component;
  const FieldInfo* info;
  const JsonNode* node;
  const JsonDoc* doc;
  std::string scope;
};

// Use a new Compiler for each Run: ids_, pending_ and the counters are not reset. The
// constructor's arguments are kept by reference and must outlive it.
class Compiler {
 public:
  Compiler(const PrefabSource& prefabs, ErrorList& errors, const SceneLimits& limits)
      : prefabs_(prefabs), errors_(errors), limits_(limits) {}

  std::shared_ptr<ScenePlan> Run(std::shared_ptr<const JsonDoc> doc, bool singleRoot) {
    plan_ = std::make_shared<ScenePlan>();
    plan_->docs.push_back(doc);
    const JsonNode* objects = TopObjects(*doc);
    if (objects) {
      if (singleRoot && objects->items.size() != 1)
        Error(*doc, objects->offset,
              "a prefab holds exactly one root object, found " + std::to_string(objects->items.size()));
      else
        Objects(*objects, *doc, -1, "", 0);
    }
    // The static check waits for the whole walk because an instance or override may still change
    // the flag of an object already expanded. Both steps run even after errors, so one run reports
    // as much as it can.
    CheckStatic();
    ConvertFields();
    if (errors_.count() > 0) return nullptr;
    return plan_;
  }
  /// The plan as far as it compiled (for checks that go on past errors).
  std::shared_ptr<ScenePlan> partial() const { return plan_; }

 private:
  void Error(const JsonDoc& doc, uint32_t offset, const std::string& msg, const std::string& suggestion = {}) {
    errors_.Add(doc, offset, msg, current_, suggestion);
  }
  void Error(const JsonDoc& doc, const JsonNode& at, const std::string& msg) { Error(doc, at.offset, msg); }
  // The reference is only good until the next object is added, since emplace_back may move the
  // vector; that is why the code passes indices around and calls Obj again.
  ScenePlan::Object& Obj(int i) { return plan_->objects[size_t(i)]; }

  // A static object (marked, or under a marked parent) may be merged with others for drawing,
  // baked where it stands: a body or an animator would move the mesh away from its picture.
  void CheckStatic() {
    std::vector<char> inStatic(plan_->objects.size(), 0);
    for (size_t i = 0; i < plan_->objects.size(); ++i) {
      const ScenePlan::Object& o = plan_->objects[i];
      // One forward pass is enough, as a parent's entry is filled before its children's. A child
      // marked "static": false under a static parent still counts as static.
      inStatic[i] = o.isStatic || (o.parent >= 0 && inStatic[size_t(o.parent)]);
      if (!inStatic[i]) continue;
      for (const ScenePlan::Component& c : o.components) {
        if (!c.type->Moves()) continue;
        current_ = int(i);
        Error(*c.doc, c.offset,
              Quoted(plan_->PathOf(i)) + " is static but has a " + c.type->name +
                  ", which moves it (static objects are drawn merged where they stand; unmark it or its parent)");
      }
    }
  }

  const JsonNode* TopObjects(const JsonDoc& doc) {
    const JsonNode& root = doc.root;
    if (!root.IsObject()) {
      Error(doc, root, std::string("expected an object with \"objects\", found ") + root.KindName());
      return nullptr;
    }
    const JsonNode* objects = nullptr;
    for (size_t k = 0; k < root.keys.size(); ++k) {
      if (root.keys[k] == "objects")
        objects = &root.items[k];
      else
        Error(doc, root.keyOffsets[k], "unknown key " + Quoted(root.keys[k]) + " at the top level");
    }
    if (!objects) {
      Error(doc, root, "the file has no \"objects\" list");
      return nullptr;
    }
    if (!objects->IsArray()) {
      Error(doc, *objects, std::string("\"objects\": expected a list, found ") + objects->KindName());
      return nullptr;
    }
    return objects;
  }

  // Scope is the prefix put before ids found in this list, and depth counts nested prefabs, not
  // levels of children.
  void Objects(const JsonNode& list, const JsonDoc& doc, int parent, const std::string& scope, int depth) {
    if (!list.IsArray()) {
      Error(doc, list, std::string("expected a list of objects, found ") + list.KindName());
      return;
    }
    for (const JsonNode& n : list.items) Object(n, doc, parent, scope, depth);
  }

  int NewObject(const JsonDoc& doc, const JsonNode& n, int parent) {
    if (plan_->objects.size() >= limits_.maxObjects) {
      // The limit is reported once; every further object then fails quietly, and its subtree with
      // it, because Object returns before reading children.
      if (!tooMany_) Error(doc, n, "more than " + std::to_string(limits_.maxObjects) + " objects");
      tooMany_ = true;
      return -1;
    }
    plan_->objects.emplace_back();
    plan_->objects.back().parent = parent;
    return int(plan_->objects.size() - 1);
  }

  // Adds one object and then its subtree, returning its index, or -1 if it could not be added. The
  // parent is appended before its children are read, which gives the plan its parent-first order.
  int Object(const JsonNode& n, const JsonDoc& doc, int parent, const std::string& scope, int depth) {
    if (!n.IsObject()) {
      Error(doc, n, std::string("expected an object, found ") + n.KindName());
      return -1;
    }
    if (n.Find("prefab")) return Instance(n, doc, parent, scope, depth);
    int index = NewObject(doc, n, parent);
    if (index < 0) return -1;
    current_ = index;
    Obj(index).written = {&doc, n.offset};
    const JsonNode* children = nullptr;
    std::string plainId;
    for (size_t k = 0; k < n.keys.size(); ++k) {
      const std::string& key = n.keys[k];
      const JsonNode& v = n.items[k];
      if (key == "id") {
        if (RegisterId(v, doc, scope, index)) plainId = v.s;
      } else if (key == "components") {
        Components(v, doc, index, scope);
      } else if (key == "children") {
        // Children wait until the loop is done, so the object's own keys are applied first
        // whatever their order in the file, and current_ still names this object while they are
        // read.
        children = &v;
      } else if (!ObjectKey(key, v, doc, index, true)) {
        current_ = index;
        Error(doc, n.keyOffsets[k], "unknown key " + Quoted(key) + " in an object", NearestName(key, kObjectKeys));
      }
    }
    // An unnamed object takes its id as written, without the instance prefix: id "lamp" inside
    // instance "hall" is named "lamp", though its full id is "hall/lamp".
    if (!n.Find("name")) Obj(index).name = plainId.empty() ? "Object" : plainId;
    if (children) Objects(*children, doc, index, scope, depth);
    return index;
  }

  // Keys an object, a prefab instance and an override share. False if `key` is not one.
  bool ObjectKey(const std::string& key, const JsonNode& v, const JsonDoc& doc, int index, bool allowSurvive) {
    ConvError e;
    float f[4];
    if (key == "name") {
      if (!v.IsString())
        Error(doc, v, std::string("\"name\": expected a string, found ") + v.KindName());
      else
        Obj(index).name = v.s;
    } else if (key == "tag") {
      if (!v.IsString())
        Error(doc, v, std::string("\"tag\": expected a string, found ") + v.KindName());
      else if (!ProjectSettings::Get().HasTag(v.s))
        Error(doc, v, "unknown tag " + Quoted(v.s) + " (tags are listed in project.json)");
      else
        Obj(index).tag = v.s;
    } else if (key == "layer") {
      if (v.kind == JsonNode::Kind::Int) {
        if (v.i < 0 || v.i > 31)
          Error(doc, v, "layer " + std::to_string(v.i) + " is outside 0..31");
        else
          Obj(index).layer = int(v.i);
      } else if (v.IsString()) {
        int layer = ProjectSettings::Get().LayerIndex(v.s);
        if (layer < 0)
          Error(doc, v, "unknown layer " + Quoted(v.s) + " (layers are named in project.json)");
        else
          Obj(index).layer = layer;
      } else {
        Error(doc, v, std::string("\"layer\": expected a layer name or number, found ") + v.KindName());
      }
    } else if (key == "active") {
      if (v.kind != JsonNode::Kind::Bool)
        Error(doc, v, std::string("\"active\": expected a bool, found ") + v.KindName());
      else
        Obj(index).active = v.b;
    } else if (key == "static") {
      if (v.kind != JsonNode::Kind::Bool)
        Error(doc, v, std::string("\"static\": expected a bool, found ") + v.KindName());
      else
        Obj(index).isStatic = v.b;
    } else if (key == "survivesSceneLoad") {
      // Setting it true requires an object with no parent, and an override may not set it true at
      // all; false is accepted everywhere.
      if (v.kind != JsonNode::Kind::Bool)
        Error(doc, v, std::string("\"survivesSceneLoad\": expected a bool, found ") + v.KindName());
      else if (v.b && (!allowSurvive || Obj(index).parent >= 0))
        Error(doc, v, "only root objects can survive scene loads");
      else
        Obj(index).survivesSceneLoad = v.b;
    } else if (key == "position" || key == "scale") {
      if (!Numbers(v, f, 3, 3, e, "[x, y, z]"))
        Error(doc, e.offset, Quoted(key) + ": " + e.msg);
      else
        (key == "position" ? Obj(index).position : Obj(index).scale) = Vec3{f[0], f[1], f[2]};
      if (key == "position") Obj(index).positionWritten = {&doc, v.offset};
    } else if (key == "rotation") {
      if (!Numbers(v, f, 3, 4, e, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]")) {
        Error(doc, e.offset, "\"rotation\": " + e.msg);
      } else if (v.items.size() == 3) {
        Obj(index).rotation = Quat::Euler(f[0], f[1], f[2]);
      } else {
        // Scaled to unit length, so [0, 0, 0, 2] becomes [0, 0, 0, 1]. Near zero length there is
        // no direction to keep and the division would blow up.
        Quat q{f[0], f[1], f[2], f[3]};
        float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        if (len < 1e-6f)
          Error(doc, v, "\"rotation\": a quaternion cannot be zero");
        else
          Obj(index).rotation = Quat{q.x / len, q.y / len, q.z / len, q.w / len};
      }
    } else {
      return false;
    }
    return true;
  }

  // Enters the id into ids_ under its full name, scope + id, and copies it to the object. Since
  // "/" separates scopes, an id containing it could be confused with one inside an instance:
  // "door1/handle" is handle in instance door1.
  bool RegisterId(const JsonNode& v, const JsonDoc& doc, const std::string& scope, int index) {
    if (!v.IsString() || v.s.empty() || v.s.find('/') != std::string::npos) {
      Error(doc, v, "an id is a non-empty string without \"/\"");
      return false;
    }
    std::string key = scope + v.s;
    auto [it, added] = ids_.emplace(key, IdEntry{index, &doc, v.offset});
    if (!added) {
      Error(doc, v, "duplicate id " + Quoted(v.s) + " (first at " + it->second.doc->Where(it->second.offset) + ")");
      return false;
    }
    Obj(index).id = key;
    return true;
  }

  void Components(const JsonNode& list, const JsonDoc& doc, int index, const std::string& scope) {
    current_ = index;
    if (!list.IsArray()) {
      Error(doc, list, std::string("\"components\": expected a list, found ") + list.KindName());
      return;
    }
    for (const JsonNode& c : list.items) {
      if (!c.IsObject()) {
        Error(doc, c, std::string("expected a component {\"type\": ...}, found ") + c.KindName());
        continue;
      }
      const JsonNode* typeNode = c.Find("type");
      if (!typeNode || !typeNode->IsString()) {
        Error(doc, typeNode ? *typeNode : c, "a component needs \"type\", the name of a component type");
        continue;
      }
      const ComponentType* type = Registry::Instance().Find(typeNode->s);
      if (!type) {
        Error(doc, typeNode->offset, "unknown component type " + Quoted(typeNode->s),
              NearestName(typeNode->s, TypeNames()));
        continue;
      }
      if (!type->factory) {
        Error(doc, *typeNode, "component type " + Quoted(type->name) + " is abstract and cannot be added");
        continue;
      }
      int comp = int(Obj(index).components.size());
      // Added before its keys are read, so that FieldValues can find the type through the index
      // comp. A component with a bad field therefore stays in the partial plan.
      Obj(index).components.push_back({type, true, {}, &doc, typeNode->offset});
      for (size_t k = 0; k < c.keys.size(); ++k) {
        const std::string& key = c.keys[k];
        const JsonNode& v = c.items[k];
        if (key == "type") continue;
        if (key == "enabled") {
          if (v.kind != JsonNode::Kind::Bool)
            Error(doc, v, std::string("\"enabled\": expected a bool, found ") + v.KindName());
          else
            Obj(index).components[size_t(comp)].enabled = v.b;
        } else if (key == "fields") {
          FieldValues(v, doc, index, comp, scope);
        } else {
          Error(doc, c.keyOffsets[k], "unknown key " + Quoted(key) + " in a component (fields go in \"fields\")");
        }
      }
    }
  }

  void FieldValues(const JsonNode& fields, const JsonDoc& doc, int index, int comp, const std::string& scope) {
    const ComponentType* type = Obj(index).components[size_t(comp)].type;
    if (!fields.IsObject()) {
      Error(doc, fields, std::string("\"fields\": expected an object, found ") + fields.KindName());
      return;
    }
    for (size_t k = 0; k < fields.keys.size(); ++k) {
      const FieldInfo* info = type->FindField(fields.keys[k]);
      if (!info) {
        current_ = index;
        Error(doc, fields.keyOffsets[k], type->name + " has no field " + Quoted(fields.keys[k]),
              NearestName(fields.keys[k], FieldNames(*type)));
        continue;
      }
      // Conversion has to wait because a value may refer to an object further down. An instance's
      // values are queued after the prefab's own, and that order must be kept.
      pending_.push_back({index, comp, info, &fields.items[k], &doc, scope});
    }
  }

  // {"Type": {"field": value}} on an instance or override: the first component of that type.
  void FieldOverrides(const JsonNode& n, const JsonDoc& doc, int index, const std::string& scope) {
    if (!n.IsObject()) {
      Error(doc, n, std::string("\"fields\": expected {\"ComponentType\": {\"field\": value}}, found ") + n.KindName());
      return;
    }
    for (size_t k = 0; k < n.keys.size(); ++k) {
      current_ = index;
      const ComponentType* type = Registry::Instance().Find(n.keys[k]);
      if (!type) {
        Error(doc, n.keyOffsets[k], "unknown component type " + Quoted(n.keys[k]), NearestName(n.keys[k], TypeNames()));
        continue;
      }
      int found = -1;
      const auto& comps = Obj(index).components;
      // IsA also accepts derived types, so naming a base type picks the first component that
      // derives from it. Further components of that type cannot be reached this way.
      for (size_t c = 0; c < comps.size() && found < 0; ++c)
        if (comps[c].type->IsA(type)) found = int(c);
      if (found < 0) {
        Error(doc, n.keyOffsets[k], "object " + Quoted(Obj(index).name) + " has no " + type->name);
        continue;
      }
      FieldValues(n.items[k], doc, index, found, scope);
    }
  }

  // Expands a prefab file in place of the object n and returns the index of its root. The prefab's
  // tree is compiled first under its own scope, then the keys written on the instance are applied
  // on top, so they win over the prefab's values.
  int Instance(const JsonNode& n, const JsonDoc& doc, int parent, const std::string& scope, int depth) {
    const JsonNode& pathNode = *n.Find("prefab");
    if (!pathNode.IsString() || pathNode.s.empty()) {
      Error(doc, pathNode, "\"prefab\": expected the path of a prefab file");
      return -1;
    }
    const std::string& path = pathNode.s;
    // The cycle check below catches a prefab that contains itself; this limit stops long chains of
    // different files.
    if (depth >= limits_.maxPrefabDepth) {
      Error(doc, pathNode, "prefabs nested deeper than " + std::to_string(limits_.maxPrefabDepth) + " levels");
      return -1;
    }
    if (std::find(prefabStack_.begin(), prefabStack_.end(), path) != prefabStack_.end()) {
      std::string chain;
      for (const auto& p : prefabStack_) chain += p + " -> ";
      Error(doc, pathNode, "prefab cycle: " + chain + path);
      return -1;
    }
    std::string err;
    std::shared_ptr<const JsonDoc> pdoc = prefabs_ ? prefabs_(path, err) : nullptr;
    if (!pdoc) {
      Error(doc, pathNode, "prefab " + Quoted(path) + ": " + (err.empty() ? "not found" : err));
      return -1;
    }
    // The plan must own the document: pending_, the components and the recorded places hold plain
    // pointers into it. A source that returns the same document twice gets one entry.
    if (std::find(plan_->docs.begin(), plan_->docs.end(), pdoc) == plan_->docs.end()) plan_->docs.push_back(pdoc);
    const JsonNode* objects = TopObjects(*pdoc);
    if (!objects) return -1;
    if (objects->items.size() != 1) {
      Error(*pdoc, *objects, "a prefab holds exactly one root object, found " + std::to_string(objects->items.size()));
      return -1;
    }
    const JsonNode* idNode = n.Find("id");
    // Builds the scope for ids inside the prefab. Instance "door1" in a scene gives "door1/", so
    // its handle becomes "door1/handle". Without a usable id a number unique to this compile is
    // used, as in "/0/"; the leading "/" keeps it apart from real ids, and a bad id is reported
    // later by RegisterId.
    std::string inner = idNode && idNode->IsString() && !idNode->s.empty() && idNode->s.find('/') == std::string::npos
                            ? scope + idNode->s + "/"
                            : scope + "/" + std::to_string(anonymous_++) + "/";
    // On the stack only while its own tree is expanded, so using a prefab twice side by side is no
    // cycle, while A containing B containing A is.
    prefabStack_.push_back(path);
    int root = Object(objects->items[0], *pdoc, parent, inner, depth + 1);
    prefabStack_.pop_back();
    if (root < 0) return -1;
    Obj(root).written = {&doc, n.offset};
    for (size_t k = 0; k < n.keys.size(); ++k) {
      const std::string& key = n.keys[k];
      const JsonNode& v = n.items[k];
      current_ = root;
      if (key == "prefab") continue;
      if (key == "id") {
        // The root gets a second id: with root id "door" in instance "door1", both "door1/door"
        // and "door1" lead to it, and the object keeps the shorter one.
        RegisterId(v, doc, scope, root);
      } else if (key == "fields") {
        FieldOverrides(v, doc, root, scope);
      } else if (key == "components") {
        Components(v, doc, root, scope);
      } else if (key == "children") {
        // Extra children belong to the file that holds the instance, so they use its scope and
        // depth and not those of the prefab.
        Objects(v, doc, root, scope, depth);
      } else if (key == "overrides") {
        Overrides(v, doc, path, inner, scope);
      } else if (!ObjectKey(key, v, doc, root, true)) {
        Error(doc, n.keyOffsets[k], "unknown key " + Quoted(key) + " in a prefab instance");
      }
    }
    return root;
  }

  // {"innerId": {"name": ..., "active": ..., "fields": {...}}}: changes to objects inside the
  // instance. Values are read in the instance's surroundings, not inside the prefab.
  void Overrides(const JsonNode& n, const JsonDoc& doc, const std::string& path, const std::string& inner,
                 const std::string& scope) {
    if (!n.IsObject()) {
      Error(doc, n, std::string("\"overrides\": expected {\"innerId\": {...}}, found ") + n.KindName());
      return;
    }
    for (size_t k = 0; k < n.keys.size(); ++k) {
      // The inner scope is put in front, so a key can also reach through a nested instance: under
      // "door1", "lamp/bulb" looks up "door1/lamp/bulb".
      auto it = ids_.find(inner + n.keys[k]);
      if (it == ids_.end()) {
        Error(doc, n.keyOffsets[k], "prefab " + Quoted(path) + " has no object with id " + Quoted(n.keys[k]));
        continue;
      }
      const JsonNode& o = n.items[k];
      if (!o.IsObject()) {
        Error(doc, o, std::string("expected an object of changes, found ") + o.KindName());
        continue;
      }
      int target = it->second.object;
      Obj(target).written = {&doc, o.offset};
      for (size_t j = 0; j < o.keys.size(); ++j) {
        current_ = target;
        if (o.keys[j] == "fields")
          FieldOverrides(o.items[j], doc, target, scope);
        else if (!ObjectKey(o.keys[j], o.items[j], doc, target, false))
          Error(doc, o.keyOffsets[j], "unknown key " + Quoted(o.keys[j]) + " in an override");
      }
    }
  }

  // ---- Pass 2: field values ----

  void ConvertFields() {
    // Works in queue order, which is what lets an override find the prefab's field and replace it.
    // A failed value is reported and skipped, and a value set earlier for that field stays.
    for (const PendingField& p : pending_) {
      Value v;
      ConvError e;
      ScenePlan::Component& comp = Obj(p.object).components[size_t(p.component)];
      current_ = p.object;
      if (!Convert(*p.node, p.info->shape, p.scope, *p.doc, v, e)) {
        Error(*p.doc, e.offset, "field " + Quoted(p.info->name) + e.path + " of " + comp.type->name + ": " + e.msg,
              e.suggestion);
        continue;
      }
      ScenePlan::Field f{p.info, std::move(v), p.doc, p.node->offset};
      auto same = std::find_if(comp.fields.begin(), comp.fields.end(),
                               [&](const ScenePlan::Field& x) { return x.info == p.info; });
      if (same != comp.fields.end())
        *same = std::move(f);  // an override replaces the prefab's value in place
      else
        comp.fields.push_back(std::move(f));
    }
  }

  // Looks up an object id relative to scope, so two instances of one prefab each find their own
  // objects: "handle" becomes "door1/handle" in one and "door2/handle" in the other. Returns -1
  // with e filled in on failure.
  int Resolve(const JsonNode& idNode, const std::string& scope, ConvError& e) {
    if (!idNode.IsString() || idNode.s.empty()) return Fail(e, idNode, "expected an object id"), -1;
    // An id that starts with "/" is refused outright, since that is how the scopes of unnamed
    // instances begin.
    auto it = idNode.s[0] == '/' ? ids_.end() : ids_.find(scope + idNode.s);
    if (it == ids_.end()) return Fail(e, idNode, "no object with id " + Quoted(idNode.s)), -1;
    return it->second.object;
  }

  std::string Describe(int object) {
    const ScenePlan::Object& o = Obj(object);
    return "object " + Quoted(o.name);
  }

  int FindComponent(int object, const ComponentType* type) {
    const auto& comps = Obj(object).components;
    for (size_t c = 0; c < comps.size(); ++c)
      if (comps[c].type->IsA(type)) return int(c);
    return -1;
  }

  // Turns one JSON value into a Value of the kind shape asks for. It writes out only on success,
  // and on failure it fills e with the offending node's place. List entries and callback arguments
  // come back here one by one, so nesting follows the shape.
  bool Convert(const JsonNode& n, const FieldShape& shape, const std::string& scope, const JsonDoc& doc, Value& out,
               ConvError& e) {
    // The ones matter for colours: Numbers leaves f[3] alone for [r, g, b], so alpha is 1.
    float f[4] = {1, 1, 1, 1};
    switch (shape.kind) {
      case FieldKind::Int:
        if (n.kind == JsonNode::Kind::Int) return out = Value(n.i), true;
        // Takes 3.0 as 3 and refuses 3.5. The bound lies under the largest int64_t, about 9.22e18,
        // because casting a larger double is undefined.
        if (n.kind == JsonNode::Kind::Float && std::fabs(n.f) < 9.0e18 && n.f == std::trunc(n.f))
          return out = Value(int64_t(n.f)), true;
        return Fail(e, n, std::string("expected an integer, found ") + n.KindName());
      case FieldKind::Float:
        if (n.IsNumber()) return out = Value(n.Number()), true;
        return Fail(e, n, std::string("expected a number, found ") + n.KindName());
      case FieldKind::Bool:
        if (n.kind == JsonNode::Kind::Bool) return out = Value(n.b), true;
        return Fail(e, n, std::string("expected a bool, found ") + n.KindName());
      case FieldKind::String:
        if (n.IsString()) return out = Value(n.s), true;
        return Fail(e, n, std::string("expected a string, found ") + n.KindName());
      case FieldKind::Enum: {
        if (!n.IsString() && n.kind != JsonNode::Kind::Int)
          return Fail(e, n, std::string("expected an enum value name, found ") + n.KindName());
        Value raw = n.IsString() ? Value(n.s) : Value(n.i);
        if (!shape.enumInfo) {
          if (n.IsString()) return Fail(e, n, "the enum type is not registered; give its number");
          return out = raw, true;
        }
        if (auto parsed = shape.enumInfo->Parse(raw)) return out = Value(int64_t(*parsed)), true;
        std::string names;
        for (const auto& [name, value] : shape.enumInfo->values) names += (names.empty() ? "" : ", ") + name;
        return Fail(e, n, Quoted(raw.ToString()) + " is not a value of " + shape.enumInfo->name + " (" + names + ")");
      }
      case FieldKind::Vec2:
        if (!Numbers(n, f, 2, 2, e, "[x, y]")) return false;
        return out = Value(Vec2{f[0], f[1]}), true;
      case FieldKind::Vec3:
        if (!Numbers(n, f, 3, 3, e, "[x, y, z]")) return false;
        return out = Value(Vec3{f[0], f[1], f[2]}), true;
      case FieldKind::Color:
        // The text is only checked here and kept as a string; "#ff8800" has 7 characters and the
        // form with alpha 9.
        if (n.IsString()) {
          bool hex = (n.s.size() == 7 || n.s.size() == 9) && n.s[0] == '#' &&
                     std::all_of(n.s.begin() + 1, n.s.end(), [](char c) { return std::isxdigit((unsigned char)c); });
          if (!hex) return Fail(e, n, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
          return out = Value(n.s), true;
        }
        if (!Numbers(n, f, 3, 4, e, "[r, g, b] or [r, g, b, a]")) return false;
        return out = Value(Color{f[0], f[1], f[2], f[3]}), true;
      case FieldKind::Quat:
        if (!Numbers(n, f, 3, 4, e, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]")) return false;
        if (n.items.size() == 3) return out = Value(Quat::Euler(f[0], f[1], f[2])), true;
        if (f[0] * f[0] + f[1] * f[1] + f[2] * f[2] + f[3] * f[3] < 1e-12f)
          return Fail(e, n, "a quaternion cannot be zero");
        return out = Value(Quat{f[0], f[1], f[2], f[3]}.Normalized()), true;
      case FieldKind::Object: {
        if (n.kind == JsonNode::Kind::Null) return out = Value(), true;
        if (!n.IsObject()) return Fail(e, n, std::string("expected {\"ref\": \"id\"} or null, found ") + n.KindName());
        for (size_t k = 0; k < n.keys.size(); ++k)
          if (n.keys[k] != "ref") return Fail(e, n.items[k], "unknown key " + Quoted(n.keys[k]) + " in a reference");
        const JsonNode* ref = n.Find("ref");
        if (!ref) return Fail(e, n, "a reference needs \"ref\"");
        int target = Resolve(*ref, scope, e);
        if (target < 0) return false;
        return out = Value(ObjectRef(PlanId(size_t(target)))), true;
      }
      case FieldKind::Component: {
        if (n.kind == JsonNode::Kind::Null) return out = Value(), true;
        if (!n.IsObject())
          return Fail(
              e, n, std::string("expected {\"ref\": \"id\", \"component\": \"Type\"} or null, found ") + n.KindName());
        for (size_t k = 0; k < n.keys.size(); ++k)
          if (n.keys[k] != "ref" && n.keys[k] != "component")
            return Fail(e, n.items[k], "unknown key " + Quoted(n.keys[k]) + " in a reference");
        const JsonNode* ref = n.Find("ref");
        if (!ref) return Fail(e, n, "a reference needs \"ref\"");
        int target = Resolve(*ref, scope, e);
        if (target < 0) return false;
        // want is the type the field is declared with and named the one the file asks for; the
        // named one must be want or derived from it. If want is not registered, the file has to
        // name a type.
        const ComponentType* want = Registry::Instance().FindByKey(shape.refKey);
        const ComponentType* named = nullptr;
        std::string typeName;
        if (const JsonNode* c = n.Find("component")) {
          if (!c->IsString()) return Fail(e, *c, "\"component\": expected a component type name");
          named = Registry::Instance().Find(c->s);
          if (!named) {
            e.suggestion = NearestName(c->s, TypeNames());
            return Fail(e, *c, "unknown component type " + Quoted(c->s));
          }
          if (want && !named->IsA(want)) return Fail(e, *c, named->name + " is not a " + want->name);
          typeName = named->name;
        }
        const ComponentType* look = named ? named : want;
        if (!look) return Fail(e, n, "the field's component type is not registered; name it with \"component\"");
        // Checked now against the plan, with the narrower type if one was named, so a missing
        // component is an error at compile time. typeName stays empty if the file named none.
        if (FindComponent(target, look) < 0)
          return Fail(e, *ref, Describe(target) + " (id " + Quoted(ref->s) + ") has no " + look->name);
        return out = Value(ComponentLink{ObjectRef(PlanId(size_t(target))), typeName}), true;
      }
      case FieldKind::Asset:
        if (n.kind == JsonNode::Kind::Null || (n.IsString() && n.s.empty())) return out = Value(), true;
        if (n.IsString()) return out = Value(AssetPath{n.s}), true;
        return Fail(e, n, std::string("expected an asset path, found ") + n.KindName());
      case FieldKind::List: {
        if (n.kind == JsonNode::Kind::Null) return out = Value(ValueList{}), true;
        if (!n.IsArray()) return Fail(e, n, std::string("expected a list, found ") + n.KindName());
        if (shape.fixedSize >= 0 && n.items.size() != size_t(shape.fixedSize))
          return Fail(
              e, n,
              "expected " + std::to_string(shape.fixedSize) + " entries, found " + std::to_string(n.items.size()));
        if (!shape.element) return Fail(e, n, "the list's element type is unknown");
        ValueList list;
        list.reserve(n.items.size());
        for (size_t k = 0; k < n.items.size(); ++k) {
          Value item;
          if (!Convert(n.items[k], *shape.element, scope, doc, item, e)) {
            // Each level puts its index in front of the path from below: a bad entry 0 inside
            // entry 2 comes out as "[2][0]".
            e.path = "[" + std::to_string(k) + "]" + e.path;
            return false;
          }
          list.push_back(std::move(item));
        }
        return out = Value(std::move(list)), true;
      }
      case FieldKind::Callbacks: {
        if (n.kind == JsonNode::Kind::Null) return out = Value(ValueList{}), true;
        if (!n.IsArray()) return Fail(e, n, std::string("expected a list of calls, found ") + n.KindName());
        ValueList calls;
        for (size_t k = 0; k < n.items.size(); ++k) {
          Value call;
          if (!Call(n.items[k], scope, doc, call, e)) {
            e.path = "[" + std::to_string(k) + "]" + e.path;
            return false;
          }
          calls.push_back(std::move(call));
        }
        return out = Value(std::move(calls)), true;
      }
    }
    return Fail(e, n, "this field cannot be set from a scene file");
  }

  // {"target": "id", "component": "Type", "op": "Name", "arg": value, "dynamic": bool}
  bool Call(const JsonNode& n, const std::string& scope, const JsonDoc& doc, Value& out, ConvError& e) {
    // Checks a whole call at compile time and packs it into a map with target, component and op,
    // plus arg and dynamic where they apply.
    if (!n.IsObject())
      return Fail(e, n, std::string("expected {\"target\", \"component\", \"op\", \"arg\"}, found ") + n.KindName());
    const JsonNode *target = nullptr, *component = nullptr, *op = nullptr, *arg = nullptr;
    bool dynamic = false;
    for (size_t k = 0; k < n.keys.size(); ++k) {
      const std::string& key = n.keys[k];
      const JsonNode& v = n.items[k];
      if (key == "target")
        target = &v;
      else if (key == "component")
        component = &v;
      else if (key == "op")
        op = &v;
      else if (key == "arg")
        arg = &v;
      else if (key == "dynamic") {
        if (v.kind != JsonNode::Kind::Bool) return e.path = ".dynamic", Fail(e, v, "expected a bool");
        dynamic = v.b;
      } else {
        return Fail(e, v, "unknown key " + Quoted(key) + " in a call");
      }
    }
    if (!target) return Fail(e, n, "a call needs \"target\"");
    if (!op || !op->IsString() || op->s.empty()) return Fail(e, op ? *op : n, "a call needs \"op\", an operation name");
    if (component && !component->IsString()) return Fail(e, *component, "\"component\": expected a type name");
    int obj = Resolve(*target, scope, e);
    if (obj < 0) return e.path = ".target", false;
    std::string typeName = component ? component->s : "";
    Value argValue;
    // Without a component the call goes to the object itself, which knows just two operations
    // here. Destroy takes no "arg"; SetActive needs a bool, written or, for a dynamic call, left
    // to the event.
    if (typeName.empty() || typeName == "SceneObject") {
      bool ok = (op->s == "SetActive" && (dynamic || (arg && arg->kind == JsonNode::Kind::Bool))) ||
                (op->s == "Destroy" && !arg);
      if (!ok)
        return Fail(e, *op, "scene objects offer SetActive(bool) and Destroy(); name a component for " + Quoted(op->s));
      if (arg && !dynamic) argValue = Value(arg->b);
    } else {
      const ComponentType* type = Registry::Instance().Find(typeName);
      if (!type) {
        e.suggestion = NearestName(typeName, TypeNames());
        return Fail(e, *component, "unknown component type " + Quoted(typeName));
      }
      if (FindComponent(obj, type) < 0)
        return Fail(e, *component, Describe(obj) + " (id " + Quoted(target->s) + ") has no " + type->name);
      std::vector<const OperationInfo*> ops = type->FindOperations(op->s);
      if (ops.empty()) {
        e.suggestion = NearestName(op->s, type->OperationNames());
        return Fail(e, *op, type->name + " has no operation " + Quoted(op->s));
      }
      if (dynamic) {
        if (arg) return Fail(e, *arg, "a dynamic call takes the event's value; drop \"arg\"");
      } else if (!arg) {
        // No argument is fine if at least one overload takes none. Otherwise every overload has an
        // arg, so ops[0]->arg can be read for the message.
        if (std::none_of(ops.begin(), ops.end(), [](const OperationInfo* o) { return !o->arg; }))
          return Fail(e, *op, type->name + "." + op->s + " needs an argument (" + ops[0]->arg->Describe() + ")");
      } else {
        // Prefer an overload whose argument kind matches what was written (5 picks int over float).
        ConvError first;
        bool found = false, anyTakesArg = false;
        // Two rounds over the overloads: the first tries only exact kinds, the second whatever
        // Convert accepts. With Set(float) listed before Set(int), 5 skips float in round one and
        // picks int; with Set(float) alone it is converted in round two.
        for (int strict = 1; strict >= 0 && !found; --strict)
          for (const OperationInfo* o : ops) {
            if (!o->arg) continue;
            anyTakesArg = true;
            if (strict && !KindFits(*arg, o->arg->kind)) continue;
            // Each try has its own error, so a failed one leaves no trace in e if another
            // succeeds. The earliest is kept in first; as the strict round runs first, it comes
            // from an overload of the exact kind if there was one.
            ConvError attempt;
            if (Convert(*arg, *o->arg, scope, doc, argValue, attempt)) {
              // The call is dispatched again by the value's kind when it runs; an enum value
              // written by name but kept as a number would then pick an int overload instead.
              if (o->arg->kind == FieldKind::Enum && o->arg->enumInfo && arg->IsString() && argValue.IsInt())
                argValue = Value(o->arg->enumInfo->NameOf(int(argValue.AsInt())));
              found = true;
              break;
            }
            if (first.msg.empty()) first = attempt;
          }
        if (!anyTakesArg) return Fail(e, *arg, type->name + "." + op->s + " takes no argument");
        if (!found) {
          e = first;
          e.path = ".arg" + e.path;
          return false;
        }
      }
    }
    ValueMap m{{"target", Value(ObjectRef(PlanId(size_t(obj))))}, {"component", Value(typeName)}, {"op", Value(op->s)}};
    if (!argValue.IsNone()) m.emplace_back("arg", std::move(argValue));
    if (dynamic) m.emplace_back("dynamic", Value(true));
    out = Value(std::move(m));
    return true;
  }

  const PrefabSource& prefabs_;
  ErrorList& errors_;
  const SceneLimits& limits_;
  std::shared_ptr<ScenePlan> plan_;
  // Full id to object, for the whole scene including what prefabs brought in; the root of an
  // instance can appear under two ids.
  std::unordered_map<std::string, IdEntry> ids_;
  std::vector<PendingField> pending_;
  std::vector<std::string> prefabStack_;
  size_t anonymous_ = 0;
  bool tooMany_ = false;
  int current_ = -1;  // the object errors are about
  // Used just for spelling suggestions; which keys are accepted is decided in Object, Instance and
  // ObjectKey, so a new key must be added there and here.
  const std::vector<std::string> kObjectKeys = {"id",
                                                "name",
                                                "tag",
                                                "layer",
                                                "active",
                                                "position",
                                                "scale",
                                                "rotation",
                                                "components",
                                                "children",
                                                "survivesSceneLoad",
                                                "static",
                                                "prefab",
                                                "fields",
                                                "overrides"};
};

}  // namespace

PrefabSource DiskPrefabSource() {
  // Each call reads and parses the file anew, so two instances of one prefab get separate
  // documents, and both end up in the plan's docs.
  return [](const std::string& assetPath, std::string& error) -> std::shared_ptr<const JsonDoc> {
    std::string full = AssetCache::FullPath(assetPath);
    return ParseJsonFile(full, full, error);
  };
}

// Appends to errors and returns null if anything at all was wrong. Past limits.maxErrors, further
// errors are only counted, and Finish adds their number as a last line.
std::shared_ptr<ScenePlan> CompileScene(std::shared_ptr<const JsonDoc> doc, const PrefabSource& prefabs,
                                        std::vector<std::string>& errors, bool singleRoot, const SceneLimits& limits) {
  ErrorList list(errors, limits.maxErrors);
  Compiler compiler(prefabs, list, limits);
  auto plan = compiler.Run(std::move(doc), singleRoot);
  list.Finish();
  return plan;
}

// Creates the plan's objects in world under parent, or as roots if that is null, and returns those
// at the top of the plan. If built is given, it ends up with one id per plan object in the same
// order. Field errors are appended and do not stop the build.
std::vector<ObjectRef> BuildScene(const ScenePlan& plan, World& world, Transform* parent,
                                  std::vector<std::string>& errors, std::vector<ObjectId>* built) {
  std::vector<ObjectRef> tops;
  std::vector<ObjectId> local;
  std::vector<ObjectId>& real = built ? *built : local;
  real.assign(plan.objects.size(), ObjectId{});
  std::vector<std::vector<ComponentId>> comps(plan.objects.size());
  world.BeginBuild();
  // First loop: objects and components, no fields. Parents come first in the plan, so real already
  // holds the parent's id when a child needs it.
  for (size_t i = 0; i < plan.objects.size(); ++i) {
    const ScenePlan::Object& po = plan.objects[i];
    Transform* under = parent;
    if (po.parent >= 0) {
      SceneObject* p = world.Get(real[size_t(po.parent)]);
      under = p ? &p->transform() : nullptr;
    }
    SceneObject& o = world.CreateObject(po.name, under);
    real[i] = o.id();
    o.SetTag(po.tag);
    o.SetLayer(po.layer);
    if (!po.active) o.SetActive(false);
    o.transform().SetLocalPosition(po.position);
    o.transform().SetLocalRotation(po.rotation);
    o.transform().SetLocalScale(po.scale);
    // A plan root placed under a given parent is no root in the world, so the flag is left off
    // there.
    if (po.survivesSceneLoad && !under) o.SetSurvivesSceneLoad(true);
    if (po.isStatic) o.SetStatic(true);
    for (const ScenePlan::Component& pc : po.components) {
      Component* c = world.AddComponent(o, pc.type->factory(), pc.type);
      if (!pc.enabled) c->SetEnabled(false);
      comps[i].push_back(c->componentId());
    }
    if (po.parent < 0) tops.push_back(o.ref());
  }
  // Fields refer to objects by their index in the plan; point them at the objects just made.
  const std::function<ObjectRef(ObjectRef)> toBuilt = [&](ObjectRef r) {
    ObjectId id = r.id();
    // Anything that is not a plan handle, such as a reference to an object in a live world, is
    // returned unchanged. Plan handle 3 becomes real[3].
    if (id.world != kPlanWorld || id.IsNone() || id.index >= real.size()) return r;
    return ObjectRef(real[id.index]);
  };
  // Fields wait until everything exists because a field may refer to an object later in the plan.
  for (size_t i = 0; i < plan.objects.size(); ++i) {
    const ScenePlan::Object& po = plan.objects[i];
    for (size_t c = 0; c < po.components.size(); ++c) {
      Component* comp = world.Get(comps[i][c]);
      if (!comp) continue;
      for (const ScenePlan::Field& f : po.components[c].fields) {
        std::string err;
        if (!f.info->set(*comp, RemapObjects(f.value, toBuilt), err))
          errors.push_back(f.doc->Where(f.offset) + ": field " + Quoted(f.info->name) + " of " +
                           po.components[c].type->name + ": " + err);
      }
    }
  }
  world.EndBuild();
  return tops;
}

// Checks a file and returns its problems as issues, along with the plan as far as it got. The plan
// can be there despite errors, so callers must look at issues and not at plan to judge success.
// When the file cannot be parsed there is one issue and no plan is set.
SceneCheck CheckSceneFile(const std::string& path, bool prefab) {
  SceneCheck check;
  std::string err;
  auto doc = ParseJsonFile(path, path, err);
  if (!doc) {
    // "path:line:col: message" from the parser, or "path: message" when the file cannot be read.
    SceneIssue issue;
    issue.file = path;
    issue.message = err.rfind(path + ": ", 0) == 0 ? err.substr(path.size() + 2) : err;
    unsigned line = 0, col = 0;
    int used = 0;
    if (err.rfind(path + ":", 0) == 0 &&
        std::sscanf(err.c_str() + path.size(), ":%u:%u: %n", &line, &col, &used) == 2 && used > 0) {
      issue.line = int(line);
      issue.col = int(col);
      issue.message = err.substr(path.size() + size_t(used));
    }
    check.issues.push_back(std::move(issue));
    return check;
  }
  std::vector<std::string> lines;
  std::vector<ErrorList::Raw> raw;
  // No limit: validation lists everything.
  SceneLimits limits;
  // size_t(-1) is the largest size_t, so the limit is not reached and Finish is not needed.
  limits.maxErrors = size_t(-1);
  ErrorList list(lines, limits.maxErrors);
  list.KeepIssues(&raw);
  const PrefabSource prefabs = DiskPrefabSource();
  Compiler compiler(prefabs, list, limits);
  compiler.Run(doc, prefab);
  // Taken before raw is read: the plan owns the documents the entries point to, and PathOf needs
  // its objects.
  check.plan = compiler.partial();
  for (ErrorList::Raw& r : raw) {
    SceneIssue issue;
    issue.file = r.doc->path;
    auto [line, col] = r.doc->LineColumn(r.offset);
    issue.line = line;
    issue.col = col;
    // Worked out after the run, so the path shows the final names, with overrides applied.
    if (r.object >= 0) issue.object = check.plan->PathOf(size_t(r.object));
    issue.message = std::move(r.message);
    issue.suggestion = std::move(r.suggestion);
    check.issues.push_back(std::move(issue));
  }
  return check;
}

// Compiles the file just to collect its errors and throws the plan away; nothing is built.
bool ValidateSceneFile(const std::string& path, std::vector<std::string>& errors) {
  std::string err;
  auto doc = ParseJsonFile(path, path, err);
  if (!doc) {
    errors.push_back(err);
    return false;
  }
  // Files under a prefabs folder are prefabs and must have a single root.
  bool prefab = path.rfind("prefabs/", 0) == 0 || path.find("/prefabs/") != std::string::npos;
  // The caller's list may already hold lines from other files, so only growth counts as failure.
  size_t before = errors.size();
  auto plan = CompileScene(doc, DiskPrefabSource(), errors, prefab);
  return plan && errors.size() == before;
}

}  // namespace vesper

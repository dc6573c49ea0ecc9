/*
 * Keeps the process-wide table of component types and enums, and lets loosely typed values drive
 * components through it. Types are found by name or by key, and their fields and operations are
 * searched from the derived type towards its bases. Call() picks the operation that best fits an
 * argument, and CallOn() first finds the component on a scene object. The codecs turn a Value into
 * a typed field, and the write functions go the other way. Bad content is reported through a
 * return value and an error text.
 */
#include "platform/core/Registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace vesper {

Registry& Registry::Instance() {
  // Built on the first call, so code that registers types during static initialisation can use it
  // whatever the order of source files.
  static Registry r;
  return r;
}

ComponentType& Registry::Add(std::string name, const void* key) {
  // Each type has its own allocation, so the returned reference and pointers from the lookups stay
  // valid while types_ grows.
  auto t = std::make_unique<ComponentType>();
  t->name = std::move(name);
  t->key = key;
  types_.push_back(std::move(t));
  return *types_.back();
}

const ComponentType* Registry::Find(std::string_view name) const {
  // The earliest entry wins if a name was added twice.
  for (auto& t : types_)
    if (t->name == name) return t.get();
  return nullptr;
}

// Keys are compared by address alone; what they point to is not read.
const ComponentType* Registry::FindByKey(const void* key) const {
  for (auto& t : types_)
    if (t->key == key) return t.get();
  return nullptr;
}

namespace detail {
// seen is the caller's note of how many types existed at the last failed lookup. While the count
// is unchanged the search is skipped. A type whose declaredChain is not set counts as a miss too,
// and is looked for again once another type has been added. A hit leaves seen alone.
const ComponentType* DeclaredType(const void* key, size_t& seen) {
  const Registry& r = Registry::Instance();
  if (r.typeCount() == seen) return nullptr;
  const ComponentType* t = r.FindByKey(key);
  if (t && t->declaredChain) return t;
  seen = r.typeCount();
  return nullptr;
}

void ChainMismatch(const ComponentType* type, const ComponentType* want) {
  std::fprintf(stderr,
               "vesper: %s derives from %s, but its VESPER_COMPONENT base chain does not lead there; name its "
               "nearest declared base in VESPER_COMPONENT\n",
               type->name.c_str(), want->name.c_str());
  // abort() need not flush open streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}
}  // namespace detail

const EnumInfo* Registry::FindEnum(const void* key) const {
  for (auto& [k, e] : enums_)
    if (k == key) return e.get();
  return nullptr;
}

// Returns borrowed pointers in registration order; the registry keeps ownership.
std::vector<const ComponentType*> Registry::Types() const {
  std::vector<const ComponentType*> out;
  for (auto& t : types_) out.push_back(t.get());
  return out;
}

// ---------------------------------------------------------------------------------------------

bool ComponentType::HasOwnField(std::string_view n) const {
  for (auto& f : fields_)
    if (f.name == n) return true;
  return false;
}

// Chooses the field that the next Required(), Asset() or Range() applies to. With no match marked_
// stays -1, and Marked() then reports the mark as misplaced.
void ComponentType::MarkTarget(std::string_view n) {
  marked_ = -1;
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name == n) marked_ = int(i);
}

FieldInfo& ComponentType::Marked(const char* mark) {
  if (marked_ < 0 || marked_ >= int(fields_.size())) {
    // A declaration error in code, not content: say so loudly, and keep the mark off any field.
    Log::Error("%s: %s() follows no field declaration", name.c_str(), mark);
    static FieldInfo sink;
    // The caller still writes its mark somewhere, so it gets a throwaway field. It is reset on
    // each use so that one stray mark does not carry over to the next.
    return sink = FieldInfo{};
  }
  return fields_[size_t(marked_)];
}

// Like Asset() and Range(), changes the field chosen by MarkTarget() and returns the type, so that
// several marks can be chained on one field.
ComponentType& ComponentType::Required() {
  Marked("Required").required = true;
  return *this;
}

ComponentType& ComponentType::Asset(AssetKind kind) {
  Marked("Asset").asset = kind;
  return *this;
}

ComponentType& ComponentType::Range(double lo, double hi) {
  // The limits are recorded as a description of the field; no value is clamped here.
  Marked("Range").range = FieldRange{lo, hi};
  return *this;
}

const char* AssetKindName(AssetKind kind) {
  // With no default case, compilers can warn when a new kind lacks a name. The "?" below covers
  // values outside the enum.
  switch (kind) {
    case AssetKind::None: return "none";
    case AssetKind::Sound: return "sound";
    case AssetKind::Clip: return "animation clip";
    case AssetKind::Timeline: return "timeline";
    case AssetKind::Material: return "material";
    case AssetKind::Mesh: return "mesh";
    case AssetKind::Sprite: return "sprite";
    case AssetKind::Scene: return "scene";
    case AssetKind::Prefab: return "prefab";
    case AssetKind::Animator: return "animator controller";
    case AssetKind::PostProfile: return "post-processing profile";
    case AssetKind::Model: return "model";
  }
  return "?";
}

bool ComponentType::HasOwnOp(std::string_view n, const std::optional<FieldShape>& arg) const {
  // Overloads count as equal when the name, the presence of a parameter and its kind agree. Two
  // enum parameters of different enum types are therefore the same overload. Once both sides are
  // known to have a parameter, reading o.arg is valid.
  for (auto& o : ops_)
    if (o.name == n && o.arg.has_value() == arg.has_value() && (!arg || o.arg->kind == arg->kind)) return true;
  return false;
}

// Searches this type before its bases, so a redeclared field hides the inherited one.
const FieldInfo* ComponentType::FindField(std::string_view n) const {
  for (const ComponentType* t = this; t; t = t->base)
    for (auto& f : t->fields_)
      if (f.name == n) return &f;
  return nullptr;
}

std::vector<const FieldInfo*> ComponentType::AllFields() const {
  std::vector<const FieldInfo*> out;
  for (const ComponentType* t = this; t; t = t->base)
    for (auto& f : t->fields_) {
      // Keeps the nearest declaration of each name, in step with what FindField() returns. Fields
      // of the derived type come first in the list.
      bool shadowed = false;
      for (auto* o : out) shadowed |= o->name == f.name;
      if (!shadowed) out.push_back(&f);
    }
  return out;
}

// Base operations of the same name are kept, unlike in AllFields(), because they may take another
// parameter. The derived-first order matters: Call() uses it to settle ties.
std::vector<const OperationInfo*> ComponentType::FindOperations(std::string_view n) const {
  std::vector<const OperationInfo*> out;
  for (const ComponentType* t = this; t; t = t->base)
    for (auto& o : t->ops_)
      if (o.name == n) out.push_back(&o);
  return out;
}

std::vector<std::string> ComponentType::OperationNames() const {
  std::vector<std::string> out;
  for (const ComponentType* t = this; t; t = t->base)
    for (auto& o : t->ops_)
      if (std::find(out.begin(), out.end(), o.name) == out.end()) out.push_back(o.name);
  return out;
}

// The flag is inherited: one base that sets movesObject is enough, and a derived type cannot
// switch it off.
bool ComponentType::Moves() const {
  for (const ComponentType* t = this; t; t = t->base)
    if (t->movesObject) return true;
  return false;
}

// A type counts as its own kind, and a null other gives false.
bool ComponentType::IsA(const ComponentType* other) const {
  for (const ComponentType* t = this; t; t = t->base)
    if (t == other) return true;
  return false;
}

// ---------------------------------------------------------------------------------------------

namespace {
// How well an argument fits an operation's parameter: exact kinds first, then conversions.
int Fit(const Value& v, const std::optional<FieldShape>& arg) {
  // Higher scores fit better and -1 rules the operation out. An operation without a parameter
  // accepts just the empty value.
  if (!arg) return v.IsNone() ? 3 : -1;
  if (v.IsNone()) return -1;
  switch (arg->kind) {
    // Given 2.5, a Float overload scores 3 and an Int one 1, so Float wins; with the Int overload
    // alone, the call still goes ahead. An integer prefers Int but also fits Float with 2.
    case FieldKind::Int: return v.IsInt() ? 3 : (v.IsFloat() ? 1 : -1);
    case FieldKind::Float: return v.IsFloat() ? 3 : (v.IsInt() ? 2 : -1);
    case FieldKind::Bool: return v.IsBool() ? 3 : -1;
    case FieldKind::String: return v.IsString() ? 3 : -1;
    // A name is preferred to a number for enums; whether it exists is not checked at this point.
    case FieldKind::Enum: return v.IsString() ? 2 : (v.IsInt() ? 1 : -1);
    case FieldKind::Object: return v.IsObject() ? 3 : -1;
    case FieldKind::Component: return v.IsObject() || v.As<ComponentLink>() ? 2 : -1;
    // Vectors, colours, lists and the like are not judged here. Zero keeps them as candidates, and
    // the operation's own call can still refuse the value.
    default: return 0;
  }
}
}  // namespace

// Runs in stages: collect the overloads, score them with Fit(), then invoke the best. One overload
// is tried; if its call fails, the next best is not attempted.
Registry::CallResult Registry::Call(Component& target, std::string_view operation, const Value& arg,
                                    std::string* error) {
  std::string local;
  // Binds to a local string when the caller wants no text, so the code below can write err without
  // checking.
  std::string& err = error ? *error : local;
  const ComponentType* t = target.type();
  if (!t) {
    err = "component type is not registered";
    return CallResult::NoSuchOperation;
  }
  auto ops = t->FindOperations(operation);
  if (ops.empty()) {
    err = t->name + " has no operation \"" + std::string(operation) + "\"";
    return CallResult::NoSuchOperation;
  }
  const OperationInfo* best = nullptr;
  int bestFit = -1;
  for (const OperationInfo* op : ops) {
    int f = Fit(arg, op->arg);
    // The strict comparison keeps the first of equal scores, which is the most derived overload.
    if (f > bestFit) {
      bestFit = f;
      best = op;
    }
  }
  if (!best || bestFit < 0) {
    // An empty argument yields text such as "Door.Open needs an argument"; otherwise the kind that
    // did not fit is named.
    err = t->name + "." + std::string(operation) + (arg.IsNone() ? " needs an argument" : " takes no ") +
          (arg.IsNone() ? "" : std::string(arg.KindName()) + " argument");
    return CallResult::BadArgument;
  }
  if (!best->call(target, arg, err)) {
    // The right side is built in full before the assignment, so the operation's own message
    // survives behind the prefix.
    err = t->name + "." + std::string(operation) + ": " + err;
    return CallResult::BadArgument;
  }
  return CallResult::Ok;
}

Registry::CallResult Registry::CallOn(SceneObject& target, std::string_view componentType, std::string_view operation,
                                      const Value& arg, std::string* error) {
  std::string local;
  std::string& err = error ? *error : local;
  // An empty component name addresses the object itself, which offers two built-in operations
  // outside the type table.
  if (componentType.empty() || componentType == "SceneObject") {
    if (operation == "SetActive" && arg.IsBool()) {
      target.SetActive(arg.AsBool());
      return CallResult::Ok;
    }
    if (operation == "Destroy" && arg.IsNone()) {
      target.world().Destroy(target);
      return CallResult::Ok;
    }
    // A known name with the wrong argument, such as SetActive without a bool, also ends here and
    // reports NoSuchOperation, not BadArgument.
    err = "scene objects offer SetActive(bool) and Destroy(); name a component type for \"" + std::string(operation) +
          "\"";
    return CallResult::NoSuchOperation;
  }
  // From here on the named component decides, and Call() does the overload choice and the error
  // text.
  Component* c = target.GetComponent(componentType);
  if (!c) {
    err = "\"" + target.name() + "\" has no " + std::string(componentType);
    return CallResult::NoSuchOperation;
  }
  return Call(*c, operation, arg, &err);
}

// ---------------------------------------------------------------------------------------------

std::optional<int> EnumInfo::Parse(const Value& v) const {
  if (v.IsString()) {
    // Names must match exactly, including case.
    for (auto& [n, val] : values)
      if (n == v.AsString()) return val;
    return std::nullopt;
  }
  // Numbers are taken without checking that a name exists for them; NameOf() prints such values as
  // digits.
  if (v.IsInt()) return int(v.AsInt());
  return std::nullopt;
}

std::string EnumInfo::NameOf(int value) const {
  // If several names share a value, the first in the list is returned.
  for (auto& [n, val] : values)
    if (val == value) return n;
  return std::to_string(value);
}

std::string FieldShape::Describe() const {
  switch (kind) {
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::Bool: return "bool";
    case FieldKind::String: return "string";
    case FieldKind::Enum: return enumInfo ? "enum " + enumInfo->name : "enum";
    case FieldKind::Vec2: return "vec2";
    case FieldKind::Vec3: return "vec3";
    case FieldKind::Color: return "colour";
    case FieldKind::Quat: return "rotation";
    case FieldKind::Object: return "object";
    case FieldKind::Component: {
      // Looked up at the time of the call, so a type registered after the field was declared still
      // gets its name.
      const ComponentType* t = Registry::Instance().FindByKey(refKey);
      return "component " + (t ? t->name : std::string("?"));
    }
    case FieldKind::Asset: return "asset";
    case FieldKind::List:
      // A negative fixedSize means the length is free. The element describes itself recursively,
      // so three floats read "array[3] of float" and nested lists work the same way.
      return (fixedSize >= 0 ? "array[" + std::to_string(fixedSize) + "] of " : std::string("list of ")) +
             (element ? element->Describe() : "?");
    case FieldKind::Callbacks: return "callbacks";
  }
  return "?";
}

// ---------------------------------------------------------------------------------------------
// Codecs

bool Codec<bool>::Read(const Value& v, bool& out, std::string& err) {
  // The comma form assigns out and then returns true. A failed read skips it and leaves out as it
  // was.
  if (v.IsBool()) return out = v.AsBool(), true;
  // Accepts 0 and 1 as booleans; 2 is an error rather than true.
  if (v.IsInt() && (v.AsInt() == 0 || v.AsInt() == 1)) return out = v.AsInt() == 1, true;
  err = std::string("expected true or false, found ") + v.KindName();
  return false;
}

bool Codec<std::string>::Read(const Value& v, std::string& out, std::string& err) {
  if (v.IsString()) return out = v.AsString(), true;
  // An empty value is a valid way to write an empty string.
  if (v.IsNone()) return out.clear(), true;
  err = std::string("expected a string, found ") + v.KindName();
  return false;
}

namespace {
// Accepts lists of minN to n numbers. Slots beyond a shorter list keep what the caller put there,
// and a failure may leave some already overwritten, so callers pass a scratch array.
bool Floats(const Value& v, float* out, size_t n, size_t minN) {
  if (!v.IsList()) return false;
  const ValueList& l = v.AsList();
  if (l.size() < minN || l.size() > n) return false;
  for (size_t i = 0; i < l.size(); ++i) {
    if (!l[i].IsNumber()) return false;
    out[i] = float(l[i].AsFloat());
  }
  return true;
}
}  // namespace

bool Codec<Vec2>::Read(const Value& v, Vec2& out, std::string& err) {
  if (auto* p = v.As<Vec2>()) return out = *p, true;
  float f[2];
  if (Floats(v, f, 2, 2)) return out = {f[0], f[1]}, true;
  err = std::string("expected [x, y], found ") + v.KindName();
  return false;
}

bool Codec<Vec3>::Read(const Value& v, Vec3& out, std::string& err) {
  if (auto* p = v.As<Vec3>()) return out = *p, true;
  float f[3];
  if (Floats(v, f, 3, 3)) return out = {f[0], f[1], f[2]}, true;
  err = std::string("expected [x, y, z], found ") + v.KindName();
  return false;
}

bool Codec<Color>::Read(const Value& v, Color& out, std::string& err) {
  if (auto* p = v.As<Color>()) return out = *p, true;
  // Alpha starts at 1, so [r, g, b] gives an opaque colour.
  float f[4] = {1, 1, 1, 1};
  if (Floats(v, f, 4, 3)) return out = {f[0], f[1], f[2], f[3]}, true;
  if (v.IsString() && v.AsString().size() >= 7 && v.AsString()[0] == '#') {
    unsigned r = 0, g = 0, b = 0, a = 255;
    const std::string& s = v.AsString();
    // sscanf returns how many pairs it converted. "#ff8000" gives 3 and keeps a at 255, for about
    // (1, 0.502, 0, 1); a fourth pair replaces the alpha.
    int n = std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a);
    if (n >= 3) return out = {float(r) / 255.f, float(g) / 255.f, float(b) / 255.f, float(a) / 255.f}, true;
  }
  err = std::string("expected [r, g, b] or [r, g, b, a] or \"#rrggbb\", found ") + v.KindName();
  return false;
}

bool Codec<Quat>::Read(const Value& v, Quat& out, std::string& err) {
  if (auto* p = v.As<Quat>()) return out = *p, true;
  float f[4];
  // The list length decides the meaning: three numbers are Euler degrees, four are a quaternion.
  if (v.IsList() && v.AsList().size() == 3 && Floats(v, f, 3, 3)) return out = Quat::Euler(f[0], f[1], f[2]), true;
  // Normalising lets hand-written components be slightly off, and four zeros become the identity.
  if (Floats(v, f, 4, 4)) return out = Quat{f[0], f[1], f[2], f[3]}.Normalized(), true;
  err = std::string("expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], found ") + v.KindName();
  return false;
}

bool Codec<ObjectRef>::Read(const Value& v, ObjectRef& out, std::string& err) {
  if (v.IsNone()) return out = ObjectRef(), true;
  if (auto* p = v.As<ObjectRef>()) return out = *p, true;
  // A component link is accepted for an object field by dropping its type part.
  if (auto* l = v.As<ComponentLink>()) return out = l->object, true;
  err = std::string("expected an object reference, found ") + v.KindName();
  return false;
}

namespace detail {
bool ReadComponentLink(const Value& v, const void* key, ComponentId& out, std::string& err) {
  // Cleared before any check, so an empty value, a destroyed object or an error leaves no old link
  // behind.
  out = {};
  if (v.IsNone()) return true;
  ObjectRef obj;
  std::string typeName;
  if (auto* p = v.As<ObjectRef>()) {
    obj = *p;
  } else if (auto* l = v.As<ComponentLink>()) {
    obj = l->object;
    typeName = l->type;
  } else {
    err = std::string("expected a component reference, found ") + v.KindName();
    return false;
  }
  SceneObject* o = obj.Get();
  if (!o) return true;  // a reference to a destroyed object reads as none
  // A link that carries a type name is searched by that name; a plain object reference falls back
  // to the type the field was declared with.
  const ComponentType* want =
      typeName.empty() ? Registry::Instance().FindByKey(key) : Registry::Instance().Find(typeName);
  if (!want) {
    err = typeName.empty() ? "the field's component type is not registered"
                           : "unknown component type \"" + typeName + "\"";
    return false;
  }
  // Takes the first component that is of the wanted type or derives from it. Components without a
  // registered type are passed over.
  for (Component* c : o->components())
    if (c->type() && c->type()->IsA(want)) {
      out = c->componentId();
      return true;
    }
  err = "object \"" + o->name() + "\" has no " + want->name;
  return false;
}

Value WriteComponentLink(ComponentId id) {
  Component* c = ResolveComponent(id);
  // An id that no longer resolves is written as the empty value, which ReadComponentLink() reads
  // back as no link.
  if (!c) return Value();
  // Stores the component's own type name, which may be more derived than the field's declared
  // type.
  return Value(ComponentLink{ObjectRef(c->objectId()), c->typeName()});
}
}  // namespace detail

bool Codec<CallbackList>::Read(const Value& v, CallbackList& out, std::string& err) {
  // Old calls are replaced, not extended. If an entry fails later on, the valid entries before it
  // remain in out.
  out.persistentCalls().clear();
  if (v.IsNone()) return true;
  if (!v.IsList()) {
    err = std::string("expected a list of calls, found ") + v.KindName();
    return false;
  }
  const ValueList& l = v.AsList();
  for (size_t i = 0; i < l.size(); ++i) {
    const Value& c = l[i];
    if (!c.IsMap()) {
      err = "[" + std::to_string(i) + "]: expected {\"target\", \"component\", \"op\", \"arg\"}";
      return false;
    }
    PersistentCall call;
    if (const Value* t = c.Find("target")) {
      if (auto* r = t->As<ObjectRef>())
        call.target = *r;
      else if (!t->IsNone()) {
        err = "[" + std::to_string(i) + "].target: expected an object reference";
        return false;
      }
    }
    if (const Value* t = c.Find("component")) call.component = t->AsString();
    if (const Value* t = c.Find("op")) call.operation = t->AsString();
    if (const Value* t = c.Find("arg")) call.argument = *t;
    if (const Value* t = c.Find("dynamic")) call.passEventArg = t->AsBool();
    // The operation is the one part an entry cannot do without. The index in the message counts
    // from 0.
    if (call.operation.empty()) {
      err = "[" + std::to_string(i) + "]: a call needs \"op\"";
      return false;
    }
    out.AddPersistentCall(std::move(call));
  }
  return true;
}

Value Codec<CallbackList>::Write(const CallbackList& in) {
  ValueList l;
  for (const PersistentCall& c : in.persistentCalls()) {
    ValueMap m{{"target", Value(c.target)}, {"component", Value(c.component)}, {"op", Value(c.operation)}};
    // The argument and the dynamic flag are left out when they hold their defaults, which Read()
    // restores for missing keys.
    if (!c.argument.IsNone()) m.emplace_back("arg", c.argument);
    if (c.passEventArg) m.emplace_back("dynamic", Value(true));
    l.push_back(Value(std::move(m)));
  }
  return Value(std::move(l));
}

}  // namespace vesper

// The registry of component types: names, factories, configurable fields and operations
// callable by name. Scene files, bound callback lists, delayed calls, messages, animation and
// timeline events and the playtest `call` verb all reach components through it.
//
// A component declares itself once, beside its class:
//
//   class Door : public Interactable {
//     VESPER_COMPONENT(Door, Interactable)
//    public:
//     Ref<Key> key;  float speed = 1;
//   };
//   void Door::Reflect(vesper::ComponentType& t) {
//     t.Field("key", &Door::key).Required()
//         .Field("speed", &Door::speed).Range(0.f, 10.f)
//         .Op("Open", &Door::Open).Op("Open", &Door::OpenBy);
//   }
//
// and a folder's module function lists its types: `vesper::RegisterTypes<Interactable, Door>()`.
// Registration is explicit (module functions called from the composition root at start-up),
// never from static initialisers the linker could drop.
#pragma once

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/CallbackList.h"
#include "platform/core/ComponentHooks.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Value.h"

namespace vesper {

class Component;
class SceneObject;

enum class FieldKind {
  Int,
  Float,
  Bool,
  String,
  Enum,
  Vec2,
  Vec3,
  Color,
  Quat,
  Object,
  Component,
  Asset,
  List,
  Callbacks
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int>> values;
  /// By name or by number; nullopt if neither matches.
  std::optional<int> Parse(const Value& v) const;
  /// The name of a value, or its number as text.
  std::string NameOf(int value) const;
};

/// What a field or argument holds, so loaders know how to read scene data for it.
struct FieldShape {
  FieldShape() = default;
  FieldShape(FieldKind k) : kind(k) {}  // NOLINT(google-explicit-constructor)
  FieldKind kind = FieldKind::Int;
  const void* refKey = nullptr;  ///< Component: the C++ type key wanted
  const EnumInfo* enumInfo = nullptr;
  std::shared_ptr<const FieldShape> element;  ///< List: the element shape
  int fixedSize = -1;                         ///< List backed by std::array
  /// "int", "float", "list of Door", ... for documentation and error messages.
  std::string Describe() const;
};

/// Conversion between C++ field types and Values. Specialised below for every supported type.
template <class T, class Enable = void>
struct Codec;

class ComponentType;

/// What a string field names, so the validator can check that the asset exists and loads.
/// `Asset<T>` fields need no mark: their type says what they load.
enum class AssetKind {
  None,
  Sound,
  Clip,
  Timeline,
  Material,
  Mesh,
  Sprite,
  Scene,
  Prefab,
  Animator,
  PostProfile,
  Model
};

/// "sound", "scene", ... for messages.
const char* AssetKindName(AssetKind kind);

struct FieldRange {
  double lo = 0, hi = 0;
};

struct FieldInfo {
  std::string name;
  FieldShape shape;
  /// A reference the component uses without testing it: a scene must set it (every entry, for
  /// a list), and `vesper validate` reports it when unset.
  bool required = false;
  /// The asset a string field names (None: not an asset path).
  AssetKind asset = AssetKind::None;
  /// The values the field accepts, inclusive, for numeric fields that have a limit.
  std::optional<FieldRange> range;
  std::function<bool(Component&, const Value&, std::string& error)> set;
  std::function<Value(const Component&)> get;
};

struct OperationInfo {
  std::string name;
  std::optional<FieldShape> arg;  ///< nullopt: no argument
  std::function<bool(Component&, const Value&, std::string& error)> call;
};

class ComponentType {
 public:
  std::string name;
  const void* key = nullptr;
  const ComponentType* base = nullptr;
  std::function<std::unique_ptr<Component>()> factory;  ///< empty for abstract types
  uint8_t hooks = Hook::All;                            ///< the per-step hooks the type overrides (ComponentHooks.h)
  /// Declared with VESPER_COMPONENT, as is every base up the chain: the chain then names every
  /// reflected C++ base, so a typed look-up may trust it (ComponentCast).
  bool declaredChain = false;
  /// The type moves its object (a physics body, an animator), so the object cannot be marked
  /// static in a scene file. Subtypes inherit it (see Moves).
  bool movesObject = false;

  template <class C, class M>
  ComponentType& Field(std::string fieldName, M C::*member);
  /// A field backed by a getter and setter pair.
  template <class C, class M>
  ComponentType& Property(std::string fieldName, M (C::*getter)() const, void (C::*setter)(M));
  template <class C, class R, class... A>
  ComponentType& Op(std::string opName, R (C::*fn)(A...));
  template <class C, class R, class... A>
  ComponentType& Op(std::string opName, R (C::*fn)(A...) const);

  // Marks on the field declared just before (by Field or Property).
  /// The component uses the reference without testing it; a scene must set it.
  ComponentType& Required();
  /// The string field names an asset of this kind.
  ComponentType& Asset(AssetKind kind);
  /// The numeric field accepts values from lo to hi, inclusive.
  ComponentType& Range(double lo, double hi);

  /// Own fields first, then the base type's.
  const FieldInfo* FindField(std::string_view fieldName) const;
  std::vector<const FieldInfo*> AllFields() const;
  std::vector<const OperationInfo*> FindOperations(std::string_view opName) const;
  bool HasOperation(std::string_view opName) const { return !FindOperations(opName).empty(); }
  /// Every operation name the type answers to (its own and its bases'), each once.
  std::vector<std::string> OperationNames() const;
  bool IsA(const ComponentType* other) const;
  /// This type or a base is marked `movesObject`.
  bool Moves() const;

 private:
  bool HasOwnField(std::string_view n) const;
  bool HasOwnOp(std::string_view n, const std::optional<FieldShape>& arg) const;
  /// Both Op overloads: `fn` is a member function of C taking the argument types A.
  template <class C, class... A, class Fn>
  ComponentType& AddOp(std::string opName, Fn fn);
  /// Points the marks at `n` (a field just declared, or one declared before under that name).
  void MarkTarget(std::string_view n);
  FieldInfo& Marked(const char* mark);
  std::vector<FieldInfo> fields_;
  std::vector<OperationInfo> ops_;
  int marked_ = -1;  ///< index into fields_ of the field marks apply to
};

class Registry {
 public:
  static Registry& Instance();

  template <class T>
  static const void* KeyOf() {
    return detail::TypeKey<T>();
  }

  /// Registers T under `name`, or returns the existing entry (registration is idempotent).
  template <class T>
  ComponentType& Register(std::string name);
  /// Registers T as a subtype of Base: Base's fields and operations apply to it.
  template <class T, class Base>
  ComponentType& Register(std::string name);

  /// Declares T through its VESPER_COMPONENT: its base first (unless Component), then T with
  /// T::Reflect. A type already declared is returned as it is.
  template <class T>
  ComponentType& Declare();

  template <class E>
  const EnumInfo& RegisterEnum(std::string name, std::vector<std::pair<std::string, int>> values);

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* FindByKey(const void* key) const;
  const EnumInfo* FindEnum(const void* key) const;
  std::vector<const ComponentType*> Types() const;
  size_t typeCount() const { return types_.size(); }

  enum class CallResult { Ok, NoSuchOperation, BadArgument };
  /// Calls `operation` on `target`, choosing among same-named overloads by the argument.
  static CallResult Call(Component& target, std::string_view operation, const Value& arg, std::string* error = nullptr);
  /// Calls `operation` on the object itself ("SetActive", "Destroy") or, with a component type,
  /// on the first component of that type on it.
  static CallResult CallOn(SceneObject& target, std::string_view componentType, std::string_view operation,
                           const Value& arg, std::string* error = nullptr);

 private:
  ComponentType& Add(std::string name, const void* key);
  std::vector<std::unique_ptr<ComponentType>> types_;
  std::vector<std::pair<const void*, std::unique_ptr<EnumInfo>>> enums_;
};

// ---------------------------------------------------------------------------------------------
// Codecs

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static FieldShape Shape() { return {FieldKind::Int}; }
  static bool Read(const Value& v, T& out, std::string& err) {
    // Range-checked before any cast: an out-of-range conversion would be undefined, and a
    // wrapped value would hide the authoring error.
    using Limits = std::numeric_limits<T>;
    if (v.IsInt()) {
      int64_t i = v.AsInt();
      if (std::in_range<T>(i)) return out = T(i), true;
    } else if (v.IsFloat()) {
      double f = v.AsFloat();
      if (f != std::trunc(f)) {
        err = "expected an integer, found " + v.ToString();
        return false;
      }
      if (f >= -0x1p63 && f < 0x1p63 && std::in_range<T>(int64_t(f))) return out = T(f), true;
    } else {
      err = std::string("expected an integer, found ") + v.KindName();
      return false;
    }
    err = v.ToString() + " is out of range (" + std::to_string(Limits::min()) + " to " + std::to_string(Limits::max()) +
          ")";
    return false;
  }
  static Value Write(const T& in) { return Value(int64_t(in)); }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static FieldShape Shape() { return {FieldKind::Float}; }
  static bool Read(const Value& v, T& out, std::string& err) {
    if (v.IsNumber()) return out = T(v.AsFloat()), true;
    err = std::string("expected a number, found ") + v.KindName();
    return false;
  }
  static Value Write(const T& in) { return Value(double(in)); }
};

template <>
struct Codec<bool> {
  static FieldShape Shape() { return {FieldKind::Bool}; }
  static bool Read(const Value& v, bool& out, std::string& err);
  static Value Write(const bool& in) { return Value(in); }
};

template <>
struct Codec<std::string> {
  static FieldShape Shape() { return {FieldKind::String}; }
  static bool Read(const Value& v, std::string& out, std::string& err);
  static Value Write(const std::string& in) { return Value(in); }
};

#define VESPER_PLAIN_CODEC(Type, Kind)                             \
  template <>                                                      \
  struct Codec<Type> {                                             \
    static FieldShape Shape() { return {FieldKind::Kind}; }        \
    static bool Read(const Value& v, Type& out, std::string& err); \
    static Value Write(const Type& in) { return Value(in); }       \
  };
VESPER_PLAIN_CODEC(Vec2, Vec2)
VESPER_PLAIN_CODEC(Vec3, Vec3)
VESPER_PLAIN_CODEC(Color, Color)
VESPER_PLAIN_CODEC(Quat, Quat)
VESPER_PLAIN_CODEC(ObjectRef, Object)
#undef VESPER_PLAIN_CODEC

template <>
struct Codec<CallbackList> {
  static FieldShape Shape() { return {FieldKind::Callbacks}; }
  static bool Read(const Value& v, CallbackList& out, std::string& err);
  static Value Write(const CallbackList& in);
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const EnumInfo* Info() { return Registry::Instance().FindEnum(Registry::KeyOf<E>()); }
  static FieldShape Shape() {
    FieldShape s{FieldKind::Enum};
    s.enumInfo = Info();
    return s;
  }
  static bool Read(const Value& v, E& out, std::string& err) {
    const EnumInfo* info = Info();
    if (!info) {
      if (v.IsInt()) return out = E(v.AsInt()), true;
      err = "enum type is not registered";
      return false;
    }
    if (auto n = info->Parse(v)) return out = E(*n), true;
    err = "\"" + v.ToString() + "\" is not a value of " + info->name;
    return false;
  }
  static Value Write(const E& in) {
    const EnumInfo* info = Info();
    return info ? Value(info->NameOf(int(in))) : Value(int64_t(in));
  }
};

namespace detail {
bool ReadComponentLink(const Value& v, const void* key, ComponentId& out, std::string& err);
Value WriteComponentLink(ComponentId id);
}  // namespace detail

template <class T>
struct Codec<Ref<T>> {
  static FieldShape Shape() {
    FieldShape s{FieldKind::Component};
    s.refKey = Registry::KeyOf<T>();
    return s;
  }
  static bool Read(const Value& v, Ref<T>& out, std::string& err) {
    ComponentId id;
    if (!detail::ReadComponentLink(v, Registry::KeyOf<T>(), id, err)) return false;
    out = Ref<T>(id);
    if (!id.IsNone() && !out.Get()) {
      err = "the component found there is not of the type this field wants";
      return false;
    }
    return true;
  }
  static Value Write(const Ref<T>& in) { return detail::WriteComponentLink(in.id()); }
};

template <class T>
struct Codec<std::vector<T>> {
  static FieldShape Shape() {
    FieldShape s{FieldKind::List};
    s.element = std::make_shared<FieldShape>(Codec<T>::Shape());
    return s;
  }
  static bool Read(const Value& v, std::vector<T>& out, std::string& err) {
    if (v.IsNone()) return out.clear(), true;
    if (!v.IsList()) {
      err = std::string("expected a list, found ") + v.KindName();
      return false;
    }
    std::vector<T> tmp;
    const ValueList& l = v.AsList();
    tmp.reserve(l.size());
    for (size_t i = 0; i < l.size(); ++i) {
      T item{};
      if (!Codec<T>::Read(l[i], item, err)) {
        err = "[" + std::to_string(i) + "]: " + err;
        return false;
      }
      tmp.push_back(std::move(item));
    }
    out = std::move(tmp);
    return true;
  }
  static Value Write(const std::vector<T>& in) {
    ValueList l;
    for (const T& x : in) l.push_back(Codec<T>::Write(x));
    return Value(std::move(l));
  }
};

template <class T, size_t N>
struct Codec<std::array<T, N>> {
  static FieldShape Shape() {
    FieldShape s{FieldKind::List};
    s.element = std::make_shared<FieldShape>(Codec<T>::Shape());
    s.fixedSize = int(N);
    return s;
  }
  static bool Read(const Value& v, std::array<T, N>& out, std::string& err) {
    std::vector<T> tmp;
    if (!Codec<std::vector<T>>::Read(v, tmp, err)) return false;
    if (tmp.size() != N) {
      err = "expected " + std::to_string(N) + " entries, found " + std::to_string(tmp.size());
      return false;
    }
    for (size_t i = 0; i < N; ++i) out[i] = std::move(tmp[i]);
    return true;
  }
  static Value Write(const std::array<T, N>& in) {
    ValueList l;
    for (const T& x : in) l.push_back(Codec<T>::Write(x));
    return Value(std::move(l));
  }
};

// ---------------------------------------------------------------------------------------------
// ComponentType templates

template <class C, class M>
ComponentType& ComponentType::Field(std::string fieldName, M C::*member) {
  MarkTarget(fieldName);
  if (marked_ >= 0) return *this;
  FieldInfo f;
  f.name = std::move(fieldName);
  f.shape = Codec<M>::Shape();
  f.set = [member](Component& c, const Value& v, std::string& err) {
    return Codec<M>::Read(v, static_cast<C&>(c).*member, err);
  };
  f.get = [member](const Component& c) { return Codec<M>::Write(static_cast<const C&>(c).*member); };
  fields_.push_back(std::move(f));
  marked_ = int(fields_.size()) - 1;
  return *this;
}

template <class C, class M>
ComponentType& ComponentType::Property(std::string fieldName, M (C::*getter)() const, void (C::*setter)(M)) {
  MarkTarget(fieldName);
  if (marked_ >= 0) return *this;
  using V = std::decay_t<M>;
  FieldInfo f;
  f.name = std::move(fieldName);
  f.shape = Codec<V>::Shape();
  f.set = [setter](Component& c, const Value& v, std::string& err) {
    V tmp{};
    if (!Codec<V>::Read(v, tmp, err)) return false;
    (static_cast<C&>(c).*setter)(tmp);
    return true;
  };
  f.get = [getter](const Component& c) { return Codec<V>::Write((static_cast<const C&>(c).*getter)()); };
  fields_.push_back(std::move(f));
  marked_ = int(fields_.size()) - 1;
  return *this;
}

template <class C, class R, class... A>
ComponentType& ComponentType::Op(std::string opName, R (C::*fn)(A...)) {
  return AddOp<C, A...>(std::move(opName), fn);
}

template <class C, class R, class... A>
ComponentType& ComponentType::Op(std::string opName, R (C::*fn)(A...) const) {
  return AddOp<C, A...>(std::move(opName), fn);
}

template <class C, class... A, class Fn>
ComponentType& ComponentType::AddOp(std::string opName, Fn fn) {
  static_assert(sizeof...(A) <= 1, "operations callable by name take no argument or one");
  OperationInfo op;
  op.name = std::move(opName);
  if constexpr (sizeof...(A) == 0) {
    op.call = [fn](Component& c, const Value&, std::string&) {
      std::invoke(fn, static_cast<C&>(c));
      return true;
    };
  } else {
    using Arg = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
    op.arg = Codec<Arg>::Shape();
    op.call = [fn](Component& c, const Value& v, std::string& err) {
      Arg a{};
      if (!Codec<Arg>::Read(v, a, err)) return false;
      std::invoke(fn, static_cast<C&>(c), a);
      return true;
    };
  }
  if (!HasOwnOp(op.name, op.arg)) ops_.push_back(std::move(op));
  return *this;
}

template <class T>
ComponentType& Registry::Register(std::string name) {
  if (const ComponentType* existing = FindByKey(KeyOf<T>())) return const_cast<ComponentType&>(*existing);
  ComponentType& t = Add(std::move(name), KeyOf<T>());
  if constexpr (!std::is_abstract_v<T>) t.factory = [] { return std::unique_ptr<Component>(new T()); };
  t.hooks = HooksOverriddenBy<T>();
  return t;
}

template <class T, class Base>
ComponentType& Registry::Register(std::string name) {
  static_assert(std::is_base_of_v<Base, T>);
  ComponentType& t = Register<T>(std::move(name));
  t.base = FindByKey(KeyOf<Base>());
  return t;
}

namespace detail {
/// Whether T itself (not only a base of it) carries VESPER_COMPONENT.
template <class T, class = void>
struct Declares : std::false_type {};
template <class T>
struct Declares<T, std::void_t<typename T::VesperSelf>> : std::is_same<typename T::VesperSelf, T> {};
}  // namespace detail

template <class T>
ComponentType& Registry::Declare() {
  static_assert(detail::Declares<T>::value, "the type lacks VESPER_COMPONENT(Type, Base)");
  if (const ComponentType* existing = FindByKey(KeyOf<T>())) return const_cast<ComponentType&>(*existing);
  using Base = typename T::VesperBase;
  if constexpr (std::is_same_v<Base, Component>) {
    ComponentType& t = Register<T>(T::VesperName());
    t.declaredChain = true;
    T::Reflect(t);
    return t;
  } else {
    // A base declared in this form is declared first; any other base must be registered already.
    if constexpr (detail::Declares<Base>::value) Declare<Base>();
    ComponentType& t = Register<T, Base>(T::VesperName());
    t.declaredChain = t.base && t.base->declaredChain;
    T::Reflect(t);
    return t;
  }
}

/// Declares each type (bases first, each once), for a folder's module function.
template <class... T>
void RegisterTypes() {
  (Registry::Instance().Declare<T>(), ...);
}

template <class E>
const EnumInfo& Registry::RegisterEnum(std::string name, std::vector<std::pair<std::string, int>> values) {
  if (const EnumInfo* e = FindEnum(KeyOf<E>())) return *e;
  auto info = std::make_unique<EnumInfo>(EnumInfo{std::move(name), std::move(values)});
  const EnumInfo& ref = *info;
  enums_.emplace_back(KeyOf<E>(), std::move(info));
  return ref;
}

}  // namespace vesper

/// Inside a component class: names the type as registered (`Type`, without namespace), its
/// registered base (`vesper::Component` for none) and declares
/// `static void Reflect(vesper::ComponentType&)`, defined in the type's .cpp. Leaves the class's
/// access at private.
#define VESPER_COMPONENT(Type, Base)                          \
 public:                                                      \
  using VesperSelf = Type;                                    \
  using VesperBase = Base;                                    \
  static constexpr const char* VesperName() { return #Type; } \
  static void Reflect(::vesper::ComponentType& t);            \
                                                              \
 private:

// A dynamically typed value: what scene files, bound callbacks, delayed calls and playtest
// scripts carry into configurable fields and operations.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace vesper {

/// A reference to a component as data: the object plus the component type name wanted on it
/// (empty: the first component of the field's type).
/// A double as an int64 without the undefined behaviour of casting one out of range.
inline int64_t SaturatingInt(double d) {
  if (!(d == d)) return 0;                           // NaN
  if (d >= 9223372036854775808.0) return INT64_MAX;  // 2^63
  if (d < -9223372036854775808.0) return INT64_MIN;
  return int64_t(d);
}

struct ComponentLink {
  ObjectRef object;
  std::string type;
  bool operator==(const ComponentLink&) const = default;
};

/// A path under content/ naming an asset (clip, sound, timeline, material, sprite, mesh).
struct AssetPath {
  std::string path;
  bool operator==(const AssetPath&) const = default;
};

struct Value;
using ValueList = std::vector<Value>;
/// Keyed values in authored order (a bound call, a struct-like field).
using ValueMap = std::vector<std::pair<std::string, Value>>;

struct Value {
  using Storage = std::variant<std::monostate, int64_t, double, bool, std::string, Vec2, Vec3, Color, Quat, ObjectRef,
                               ComponentLink, AssetPath, std::shared_ptr<ValueList>, std::shared_ptr<ValueMap>>;
  Storage v;

  Value() = default;
  Value(int i) : v(int64_t(i)) {}                                       // NOLINT(google-explicit-constructor)
  Value(int64_t i) : v(i) {}                                            // NOLINT(google-explicit-constructor)
  Value(float f) : v(double(f)) {}                                      // NOLINT(google-explicit-constructor)
  Value(double f) : v(f) {}                                             // NOLINT(google-explicit-constructor)
  Value(bool b) : v(b) {}                                               // NOLINT(google-explicit-constructor)
  Value(const char* s) : v(std::string(s)) {}                           // NOLINT(google-explicit-constructor)
  Value(std::string s) : v(std::move(s)) {}                             // NOLINT(google-explicit-constructor)
  Value(Vec2 x) : v(x) {}                                               // NOLINT(google-explicit-constructor)
  Value(Vec3 x) : v(x) {}                                               // NOLINT(google-explicit-constructor)
  Value(Color x) : v(x) {}                                              // NOLINT(google-explicit-constructor)
  Value(Quat x) : v(x) {}                                               // NOLINT(google-explicit-constructor)
  Value(ObjectRef x) : v(x) {}                                          // NOLINT(google-explicit-constructor)
  Value(ComponentLink x) : v(std::move(x)) {}                           // NOLINT(google-explicit-constructor)
  Value(AssetPath x) : v(std::move(x)) {}                               // NOLINT(google-explicit-constructor)
  Value(ValueList l) : v(std::make_shared<ValueList>(std::move(l))) {}  // NOLINT
  Value(ValueMap m) : v(std::make_shared<ValueMap>(std::move(m))) {}    // NOLINT

  bool IsNone() const { return std::holds_alternative<std::monostate>(v); }
  bool IsInt() const { return std::holds_alternative<int64_t>(v); }
  bool IsFloat() const { return std::holds_alternative<double>(v); }
  bool IsNumber() const { return IsInt() || IsFloat(); }
  bool IsBool() const { return std::holds_alternative<bool>(v); }
  bool IsString() const { return std::holds_alternative<std::string>(v); }
  bool IsList() const { return std::holds_alternative<std::shared_ptr<ValueList>>(v); }
  bool IsMap() const { return std::holds_alternative<std::shared_ptr<ValueMap>>(v); }
  bool IsObject() const { return std::holds_alternative<ObjectRef>(v); }

  /// A float truncates toward zero, saturating at the int64 range (NaN reads 0).
  int64_t AsInt() const { return IsInt() ? std::get<int64_t>(v) : IsFloat() ? SaturatingInt(std::get<double>(v)) : 0; }
  double AsFloat() const { return IsFloat() ? std::get<double>(v) : IsInt() ? double(std::get<int64_t>(v)) : 0; }
  bool AsBool() const { return IsBool() && std::get<bool>(v); }
  const std::string& AsString() const;
  const ValueList& AsList() const;
  const ValueMap& AsMap() const;
  /// The entry `key` of a map, or nullptr.
  const Value* Find(std::string_view key) const;
  template <class T>
  const T* As() const {
    return std::get_if<T>(&v);
  }
  /// Short kind name for error messages ("int", "float", "list", ...).
  const char* KindName() const;
  /// Human-readable rendering (object names for references), used by traces and script checks.
  std::string ToString() const;
};

/// A copy of `v` in which every object reference (an ObjectRef, the object of a ComponentLink,
/// in lists and maps at any depth) is replaced by `map(ref)`. Spawning a copy and building a
/// scene both use it to point the copied field values at the objects just made.
Value RemapObjects(const Value& v, const std::function<ObjectRef(ObjectRef)>& map);

}  // namespace vesper

// Materials: a colour, an optional texture, an emissive colour and named float and colour
// properties ("_DissolveAmount", "_Cutoff") that effects drive. Authored as JSON under
// content/materials/ (see docs/content-formats.md).
//
// A material is shared by every renderer that uses it, so changing a shared material changes
// them all; a renderer's material() gives it its own copy first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace vesper {

class Material {
 public:
  std::string name;
  Color color = Color::White();
  std::string texture;  ///< image path under content/, empty for none
  Color emissionColor = Color::Black();

  void SetFloat(std::string_view property, float value);
  /// 0 for a property never set.
  float GetFloat(std::string_view property) const;
  bool HasFloat(std::string_view property) const;
  /// "_Color" and "_EmissionColor" name `color` and `emissionColor`.
  void SetColor(std::string_view property, const Color& value);
  Color GetColor(std::string_view property) const;
  bool HasColor(std::string_view property) const;

  const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }
  const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }

  /// Parses a material description (the JSON text of a .mat.json file). Errors read
  /// "displayPath:line:col: message".
  static bool FromJson(const std::string& displayPath, std::string_view text, Material& out, std::string& error);

 private:
  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, Color>> colors_;
};

/// A field or variable holding a material: an asset path (resolved through the asset cache on
/// first use, so everyone naming that path shares one material) or a material made in code.
class MaterialRef {
 public:
  MaterialRef() = default;
  explicit MaterialRef(std::string path) : path_(std::move(path)) {}
  MaterialRef(std::shared_ptr<Material> material) : material_(std::move(material)) {}  // NOLINT
  MaterialRef(std::nullptr_t) {}                                                       // NOLINT

  const std::string& path() const { return path_; }
  Material* Get() const;
  const std::shared_ptr<Material>& Shared() const {
    Get();
    return material_;
  }
  Material* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  /// Identity: the same material object (or, unresolved, the same path).
  bool operator==(const MaterialRef& o) const { return Get() == o.Get() && (Get() || path_ == o.path_); }

 private:
  std::string path_;
  mutable std::shared_ptr<Material> material_;
};

template <>
struct Codec<MaterialRef> {
  static FieldShape Shape() {
    FieldShape s{FieldKind::Asset};
    s.refKey = Registry::KeyOf<Material>();
    return s;
  }
  static bool Read(const Value& v, MaterialRef& out, std::string& err) {
    if (v.IsNone()) return out = MaterialRef(), true;
    if (auto* p = v.As<AssetPath>()) return out = MaterialRef(p->path), true;
    if (v.IsString()) return out = MaterialRef(v.AsString()), true;
    err = std::string("expected a material path, found ") + v.KindName();
    return false;
  }
  static Value Write(const MaterialRef& in) { return in.path().empty() ? Value() : Value(AssetPath{in.path()}); }
};

}  // namespace vesper

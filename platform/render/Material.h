// Materials: a colour, optional texture maps (albedo, normal, roughness/metalness) tiled and
// offset together, an emissive colour and named float and colour properties
// ("_DissolveAmount", "_Cutoff") that effects drive. Authored as JSON under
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
  std::string texture;       ///< albedo image path under content/ (sRGB, times `color`), empty for none
  std::string normalMap;     ///< tangent-space normal map (linear, +Y up the image), empty for none
  std::string roughnessMap;  ///< roughness in green, metalness in blue (glTF's layout); scales the two below
  float roughness = 0.6f;    ///< 0 mirror .. 1 matte
  float metalness = 0;       ///< 0 dielectric .. 1 metal
  Vec2 tiling{1, 1};         ///< repeats of every map across the mesh's texture coordinates
  Vec2 offset{0, 0};         ///< added to the coordinates after tiling
  Color emissionColor = Color::Black();

  /// "_Metallic" and "_Roughness" (glTF's factors) name `metalness` and `roughness`.
  void SetFloat(std::string_view property, float value);
  /// 0 for a property never set.
  float GetFloat(std::string_view property) const;
  bool HasFloat(std::string_view property) const;
  /// "_Color" and "_EmissionColor" name `color` and `emissionColor`.
  void SetColor(std::string_view property, const Color& value);
  Color GetColor(std::string_view property) const;
  bool HasColor(std::string_view property) const;
  /// Named image paths under content/ ("_OcclusionMap", "_EmissionMap"); "_MainTex" names
  /// `texture`, "_BumpMap" `normalMap` and "_MetallicGlossMap" `roughnessMap`, so the maps an
  /// imported model names are the ones drawn. Empty for a slot never set.
  void SetTexture(std::string_view property, std::string path);
  const std::string& GetTexture(std::string_view property) const;

  const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }
  const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }
  const std::vector<std::pair<std::string, std::string>>& textures() const { return textures_; }

  /// Parses a material description (the JSON text of a .mat.json file). Errors read
  /// "displayPath:line:col: message".
  static bool FromJson(const std::string& displayPath, std::string_view text, Material& out, std::string& error);

 private:
  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, Color>> colors_;
  std::vector<std::pair<std::string, std::string>> textures_;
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

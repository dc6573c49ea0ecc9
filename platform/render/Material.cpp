/*
 * Stores a material's properties by name and reads them from JSON. A few names such as _Color and
 * _MainTex are routed to plain member fields and other names go into name/value lists, so the
 * setters, getters and Has checks must agree on that routing. FromJson writes plain keys straight
 * to the fields and passes its floats and colors objects through SetFloat and SetColor.
 * MaterialRef::Get loads a material by path when something first asks for it.
 */
#include "platform/render/Material.h"

#include <cmath>
#include <cstdio>

#include "platform/scene/JsonDoc.h"

namespace vesper {

namespace {
constexpr std::string_view kColor = "_Color";
constexpr std::string_view kEmission = "_EmissionColor";
constexpr std::string_view kMainTex = "_MainTex";
// The slots a glTF import fills (and effects may set) are the maps the window draws with.
constexpr std::string_view kBumpMap = "_BumpMap";
constexpr std::string_view kMetallicGlossMap = "_MetallicGlossMap";
constexpr std::string_view kMetallic = "_Metallic";
constexpr std::string_view kRoughness = "_Roughness";

// Linear search returning a pointer into the list. The pointer is good only until an entry is
// added, and the setters append only when nothing was found, so a name occurs once per list.
template <class V>
V* FindIn(std::vector<std::pair<std::string, V>>& list, std::string_view key) {
  for (auto& [k, v] : list)
    if (k == key) return &v;
  return nullptr;
}
template <class V>
const V* FindIn(const std::vector<std::pair<std::string, V>>& list, std::string_view key) {
  for (const auto& [k, v] : list)
    if (k == key) return &v;
  return nullptr;
}

// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
bool ReadColor(const JsonNode& j, Color& out, std::string& error) {
  if (j.IsArray() && (j.items.size() == 3 || j.items.size() == 4)) {
    // Alpha starts at 1, so a three-number colour is opaque: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.items.size(); ++i) {
      if (!j.items[i].IsNumber()) {
        error = "colour components must be numbers";
        return false;
      }
      c[i] = float(j.items[i].Number());
    }
    // Written only once every component has parsed, so a bad component leaves the caller's colour
    // as it was.
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  if (j.IsString()) {
    const std::string& s = j.s;
    // Alpha starts at 255, so six digits give an opaque colour: "#ff8000" reads as 255, 128, 0 and
    // comes out near (1, 0.502, 0, 1).
    unsigned v[4] = {0, 0, 0, 255};
    int n = 0;
    if (s.size() == 7 && s[0] == '#')
      n = std::sscanf(s.c_str() + 1, "%2x%2x%2x", &v[0], &v[1], &v[2]);
    else if (s.size() == 9 && s[0] == '#')
      n = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &v[0], &v[1], &v[2], &v[3]);
    if (n == int(s.size() - 1) / 2) {
      out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
      return true;
    }
  }
  error = "expected a colour: [r, g, b], [r, g, b, a] or \"#rrggbb\"";
  return false;
}
// The field a named property stands for, or nullptr (M is Material or const Material).
template <class M>
auto* FieldFloat(M& m, std::string_view property) {
  return property == kMetallic ? &m.metalness : property == kRoughness ? &m.roughness : nullptr;
}
// For a const Material the deduced result is a pointer to const, so one template serves both the
// setter and the getter.
template <class M>
auto* FieldTexture(M& m, std::string_view property) {
  return property == kMainTex            ? &m.texture
         : property == kBumpMap          ? &m.normalMap
         : property == kMetallicGlossMap ? &m.roughnessMap
                                         : nullptr;
}
}  // namespace

// The field names are tried first, so _Metallic and _Roughness never land in floats_ and floats()
// lists only other names.
void Material::SetFloat(std::string_view property, float value) {
  if (float* field = FieldFloat(*this, property))
    *field = value;
  else if (float* f = FindIn(floats_, property))
    *f = value;
  else
    floats_.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
  if (const float* field = FieldFloat(*this, property)) return *field;
  const float* f = FindIn(floats_, property);
  return f ? *f : 0.0f;
}

// The two field names count as set even on a fresh material. For the rest this tells a stored 0
// from a missing entry, which GetFloat reports alike.
bool Material::HasFloat(std::string_view property) const {
  return property == kMetallic || property == kRoughness || FindIn(floats_, property) != nullptr;
}

void Material::SetColor(std::string_view property, const Color& value) {
  if (property == kColor) {
    color = value;
  } else if (property == kEmission) {
    emissionColor = value;
  } else if (Color* c = FindIn(colors_, property)) {
    *c = value;
  } else {
    colors_.emplace_back(std::string(property), value);
  }
}

Color Material::GetColor(std::string_view property) const {
  if (property == kColor) return color;
  if (property == kEmission) return emissionColor;
  const Color* c = FindIn(colors_, property);
  return c ? *c : Color::Clear();
}

bool Material::HasColor(std::string_view property) const {
  return property == kColor || property == kEmission || FindIn(colors_, property) != nullptr;
}

void Material::SetTexture(std::string_view property, std::string path) {
  if (std::string* field = FieldTexture(*this, property))
    *field = std::move(path);
  else if (std::string* t = FindIn(textures_, property))
    *t = std::move(path);
  else
    textures_.emplace_back(std::string(property), std::move(path));
}

// The result is a reference, so kNone is static to outlive the call. Don't hold a reference to a
// listed entry across a SetTexture that adds a name, as the vector may move its strings.
const std::string& Material::GetTexture(std::string_view property) const {
  static const std::string kNone;
  if (const std::string* field = FieldTexture(*this, property)) return *field;
  const std::string* t = FindIn(textures_, property);
  return t ? *t : kNone;
}

// Parsing stops at the first error. out is not reset: keys missing from the text keep the values
// it came in with, and keys read before an error have already been applied.
bool Material::FromJson(const std::string& displayPath, std::string_view text, Material& out, std::string& error) {
  auto doc = ParseJson(displayPath, text, error);
  if (!doc) return false;
  auto fail = [&](uint32_t at, const std::string& what) { return error = doc->Where(at) + ": " + what, false; };
  const JsonNode& j = doc->root;
  if (!j.IsObject()) return fail(j.offset, "expected a JSON object");
  std::string err;
  for (size_t k = 0; k < j.keys.size(); ++k) {
    const std::string& key = j.keys[k];
    const JsonNode& v = j.items[k];
    if (key == "name" && v.IsString()) {
      out.name = v.s;
    } else if (key == "color" || key == "emission") {
      if (!ReadColor(v, key == "color" ? out.color : out.emissionColor, err)) return fail(v.offset, key + ": " + err);
    } else if (key == "texture" || key == "normalMap" || key == "roughnessMap") {
      if (!v.IsString() && v.kind != JsonNode::Kind::Null) return fail(v.offset, key + ": expected an image path");
      std::string& field = key == "texture" ? out.texture : key == "normalMap" ? out.normalMap : out.roughnessMap;
      field = v.IsString() ? v.s : "";
    } else if (key == "roughness" || key == "metalness") {
      if (!v.IsNumber() || v.Number() < 0 || v.Number() > 1)
        return fail(v.offset, key + ": expected a number in [0, 1]");
      (key == "roughness" ? out.roughness : out.metalness) = float(v.Number());
    } else if (key == "tiling" || key == "offset") {
      if (!v.IsArray() || v.items.size() != 2 || !v.items[0].IsNumber() || !v.items[1].IsNumber())
        return fail(v.offset, key + ": expected [x, y]");
      Vec2 xy{float(v.items[0].Number()), float(v.items[1].Number())};
      // A JSON number such as 1e39 is too large for a float and turns infinite in the conversion,
      // so the converted values are the ones checked.
      if (!std::isfinite(xy.x) || !std::isfinite(xy.y)) return fail(v.offset, key + ": expected finite numbers");
      (key == "tiling" ? out.tiling : out.offset) = xy;
    } else if (key == "floats") {
      if (!v.IsObject()) return fail(v.offset, "floats: expected an object of name: number");
      for (size_t f = 0; f < v.keys.size(); ++f) {
        if (!v.items[f].IsNumber()) return fail(v.items[f].offset, "floats." + v.keys[f] + ": expected a number");
        // Going through SetFloat means a _Metallic or _Roughness entry sets the same field as the
        // plain key.
        out.SetFloat(v.keys[f], float(v.items[f].Number()));
      }
    } else if (key == "colors") {
      if (!v.IsObject()) return fail(v.offset, "colors: expected an object of name: colour");
      for (size_t c = 0; c < v.keys.size(); ++c) {
        Color col;
        if (!ReadColor(v.items[c], col, err)) return fail(v.items[c].offset, "colors." + v.keys[c] + ": " + err);
        out.SetColor(v.keys[c], col);
      }
    } else {
      return fail(j.keyOffsets[k],
                  "unknown key \"" + key +
                      "\" (expected name, color, texture, normalMap, roughnessMap, roughness, metalness, tiling, "
                      "offset, emission, floats, colors)");
    }
  }
  return true;
}

// Const callers, including the comparison and bool operators, can trigger the load, hence the
// mutable material_. A material made in code has no path and is returned as it is. If a load gives
// null, the next call tries again.
Material* MaterialRef::Get() const {
  if (!material_ && !path_.empty()) {
    // Loaded materials are shared and writable: setting a property on one shows on every
    // renderer that uses it, which is what a shared material means.
    material_ = std::const_pointer_cast<Material>(AssetCache::Load<Material>(path_));
  }
  return material_.get();
}

}  // namespace vesper

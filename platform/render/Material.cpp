#include "platform/render/Material.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/scene/JsonDoc.h"

namespace vesper {

namespace {
constexpr std::string_view kColor = "_Color";
constexpr std::string_view kEmission = "_EmissionColor";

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
bool ReadColor(const nlohmann::json& j, Color& out, std::string& error) {
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) {
        error = "colour components must be numbers";
        return false;
      }
      c[i] = j[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  if (j.is_string()) {
    std::string s = j.get<std::string>();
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
}  // namespace

void Material::SetFloat(std::string_view property, float value) {
  if (float* f = FindIn(floats_, property))
    *f = value;
  else
    floats_.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
  const float* f = FindIn(floats_, property);
  return f ? *f : 0.0f;
}

bool Material::HasFloat(std::string_view property) const { return FindIn(floats_, property) != nullptr; }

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

bool Material::FromJson(const std::string& text, Material& out, std::string& error) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text, nullptr, true, true);
  } catch (const nlohmann::json::parse_error& e) {
    error = e.what();
    return false;
  } catch (const nlohmann::json::exception&) {  // a number too large for a double, which nlohmann does not place
    error = "parse error at " + JsonErrorPlace(text);
    return false;
  }
  if (!j.is_object()) {
    error = "expected a JSON object";
    return false;
  }
  std::string err;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const auto& v = it.value();
    if (key == "name" && v.is_string()) {
      out.name = v.get<std::string>();
    } else if (key == "color" || key == "emission") {
      if (!ReadColor(v, key == "color" ? out.color : out.emissionColor, err)) return error = key + ": " + err, false;
    } else if (key == "texture") {
      if (!v.is_string() && !v.is_null()) return error = "texture: expected an image path", false;
      out.texture = v.is_string() ? v.get<std::string>() : "";
    } else if (key == "floats") {
      if (!v.is_object()) return error = "floats: expected an object of name: number", false;
      for (auto f = v.begin(); f != v.end(); ++f) {
        if (!f.value().is_number()) return error = "floats." + f.key() + ": expected a number", false;
        out.SetFloat(f.key(), f.value().get<float>());
      }
    } else if (key == "colors") {
      if (!v.is_object()) return error = "colors: expected an object of name: colour", false;
      for (auto c = v.begin(); c != v.end(); ++c) {
        Color col;
        if (!ReadColor(c.value(), col, err)) return error = "colors." + c.key() + ": " + err, false;
        out.SetColor(c.key(), col);
      }
    } else {
      error = "unknown key \"" + key + "\" (expected name, color, texture, emission, floats, colors)";
      return false;
    }
  }
  return true;
}

Material* MaterialRef::Get() const {
  if (!material_ && !path_.empty()) {
    // Loaded materials are shared and writable: setting a property on one shows on every
    // renderer that uses it, which is what a shared material means.
    material_ = std::const_pointer_cast<Material>(AssetCache::Load<Material>(path_));
  }
  return material_.get();
}

}  // namespace vesper

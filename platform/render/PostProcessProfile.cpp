#include "platform/render/PostProcessProfile.h"

#include <nlohmann/json.hpp>

#include "platform/scene/JsonDoc.h"

namespace vesper {

namespace {
using json = nlohmann::json;

bool ReadEffect(const json& j, const char* name, bool& enabled, float& intensity, std::string& error) {
  if (!j.is_object()) return error = std::string(name) + ": expected an object", false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "enabled" && it->is_boolean()) {
      enabled = it->get<bool>();
    } else if (it.key() == "intensity" && it->is_number()) {
      intensity = it->get<float>();
      if (intensity < 0 || intensity > 1) return error = std::string(name) + ".intensity: must be in [0, 1]", false;
    } else if (it.key() != "color" && it.key() != "smoothness") {
      return error = std::string(name) + "." + it.key() + ": unknown or of the wrong type", false;
    }
  }
  return true;
}
}  // namespace

bool PostProcessProfile::FromJson(const std::string& text, PostProcessProfile& out, std::string& error) {
  json j;
  try {
    j = json::parse(text, nullptr, true, true);
  } catch (const json::parse_error& e) {
    error = e.what();
    return false;
  } catch (const json::exception&) {  // a number too large for a double, which nlohmann does not place
    error = "parse error at " + JsonErrorPlace(text);
    return false;
  }
  if (!j.is_object()) return error = "expected a JSON object", false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "name" && it->is_string()) {
      out.name = it->get<std::string>();
    } else if (key == "chromaticAberration") {
      ChromaticAberrationSettings s;
      if (!ReadEffect(*it, "chromaticAberration", s.enabled, s.intensity, error)) return false;
      out.chromaticAberration = s;
    } else if (key == "vignette") {
      VignetteSettings s;
      if (!ReadEffect(*it, "vignette", s.enabled, s.intensity, error)) return false;
      if (auto c = it->find("color"); c != it->end()) {
        if (!c->is_array() || c->size() < 3 || c->size() > 4)
          return error = "vignette.color: expected [r, g, b]", false;
        for (const auto& e : *c)
          if (!e.is_number()) return error = "vignette.color: expected numbers", false;
        s.color = {(*c)[0].get<float>(), (*c)[1].get<float>(), (*c)[2].get<float>(),
                   c->size() == 4 ? (*c)[3].get<float>() : 1.0f};
      }
      if (auto sm = it->find("smoothness"); sm != it->end()) {
        if (!sm->is_number()) return error = "vignette.smoothness: expected a number", false;
        s.smoothness = Clamp01(sm->get<float>());
      }
      out.vignette = s;
    } else {
      return error = "unknown key \"" + key + "\" (expected name, chromaticAberration, vignette)", false;
    }
  }
  return true;
}

}  // namespace vesper

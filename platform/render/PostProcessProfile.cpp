#include "platform/render/PostProcessProfile.h"

#include "platform/scene/JsonDoc.h"

namespace vesper {

namespace {

// The first problem found, with its place in the file; always false.
struct Errors {
  const JsonDoc& doc;
  std::string& error;
  bool Fail(uint32_t at, const std::string& what) { return error = doc.Where(at) + ": " + what, false; }
};

bool ReadEffect(const JsonNode& j, const char* name, bool& enabled, float& intensity, Errors& e) {
  if (!j.IsObject()) return e.Fail(j.offset, std::string(name) + ": expected an object");
  for (size_t k = 0; k < j.keys.size(); ++k) {
    const std::string& key = j.keys[k];
    const JsonNode& v = j.items[k];
    if (key == "enabled" && v.kind == JsonNode::Kind::Bool) {
      enabled = v.b;
    } else if (key == "intensity" && v.IsNumber()) {
      intensity = float(v.Number());
      if (intensity < 0 || intensity > 1) return e.Fail(v.offset, std::string(name) + ".intensity: must be in [0, 1]");
    } else if (key != "color" && key != "smoothness") {
      return e.Fail(j.keyOffsets[k], std::string(name) + "." + key + ": unknown or of the wrong type");
    }
  }
  return true;
}
}  // namespace

bool PostProcessProfile::FromJson(const std::string& displayPath, std::string_view text, PostProcessProfile& out,
                                  std::string& error) {
  auto doc = ParseJson(displayPath, text, error);
  if (!doc) return false;
  Errors e{*doc, error};
  const JsonNode& j = doc->root;
  if (!j.IsObject()) return e.Fail(j.offset, "expected a JSON object");
  for (size_t k = 0; k < j.keys.size(); ++k) {
    const std::string& key = j.keys[k];
    const JsonNode& v = j.items[k];
    if (key == "name" && v.IsString()) {
      out.name = v.s;
    } else if (key == "chromaticAberration") {
      ChromaticAberrationSettings s;
      if (!ReadEffect(v, "chromaticAberration", s.enabled, s.intensity, e)) return false;
      out.chromaticAberration = s;
    } else if (key == "vignette") {
      VignetteSettings s;
      if (!ReadEffect(v, "vignette", s.enabled, s.intensity, e)) return false;
      if (const JsonNode* c = v.Find("color")) {
        if (!c->IsArray() || c->items.size() < 3 || c->items.size() > 4)
          return e.Fail(c->offset, "vignette.color: expected [r, g, b]");
        for (const JsonNode& n : c->items)
          if (!n.IsNumber()) return e.Fail(n.offset, "vignette.color: expected numbers");
        const auto& i = c->items;
        s.color = {float(i[0].Number()), float(i[1].Number()), float(i[2].Number()),
                   i.size() == 4 ? float(i[3].Number()) : 1.0f};
      }
      if (const JsonNode* sm = v.Find("smoothness")) {
        if (!sm->IsNumber()) return e.Fail(sm->offset, "vignette.smoothness: expected a number");
        s.smoothness = Clamp01(float(sm->Number()));
      }
      out.vignette = s;
    } else {
      return e.Fail(j.keyOffsets[k], "unknown key \"" + key + "\" (expected name, chromaticAberration, vignette)");
    }
  }
  return true;
}

}  // namespace vesper

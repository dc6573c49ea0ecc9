/*
 * Turns the JSON text of a screen effects profile into settings, stopping at the first problem.
 * FromJson walks the root's keys once; an effect key starts from that effect's defaults, goes
 * through ReadEffect for the shared keys, then through the other readers for the keys it has of
 * its own. Errors carries the parsed document and the caller's error string through them, so a
 * message gets its place in the text. An effect enters the profile only once its whole object has
 * passed, but effects accepted before a failure stay in `out`.
 */
#include "platform/render/PostProcessProfile.h"

#include <cstdio>
#include <initializer_list>

#include "platform/scene/JsonDoc.h"

namespace vesper {

namespace {

// The first problem found, with its place in the file; always false.
struct Errors {
  const JsonDoc& doc;
  std::string& error;
  // The comma stores the message first and then yields false, so a reader can fail in one return
  // statement.
  bool Fail(uint32_t at, const std::string& what) { return error = doc.Where(at) + ": " + what, false; }
};

// `extra` names the effect's own keys, read by the caller.
bool ReadEffect(const JsonNode& j, const char* name, bool& enabled, float* intensity, Errors& e,
                std::initializer_list<const char*> extra) {
  if (!j.IsObject()) return e.Fail(j.offset, std::string(name) + ": expected an object");
  // `keys`, `items` and `keyOffsets` run in parallel: index k is the same entry in each.
  for (size_t k = 0; k < j.keys.size(); ++k) {
    const std::string& key = j.keys[k];
    const JsonNode& v = j.items[k];
    bool own = false;
    // An own key is only let through here; checking its type and range is left to the caller's
    // later reads.
    for (const char* x : extra) own = own || key == x;
    if (key == "enabled" && v.kind == JsonNode::Kind::Bool) {
      enabled = v.b;
    } else if (intensity && key == "intensity" && v.IsNumber()) {
      *intensity = float(v.Number());
      // The value is already stored by now, but in the caller's local settings, which are dropped
      // on failure.
      if (*intensity < 0 || *intensity > 1)
        return e.Fail(v.offset, std::string(name) + ".intensity: must be in [0, 1]");
    } else if (!own) {
      // A known key of the wrong type ends here too: `"enabled": 1` fails the Bool test and is
      // reported at the key, not at the value.
      return e.Fail(j.keyOffsets[k], std::string(name) + "." + key + ": unknown or of the wrong type");
    }
  }
  return true;
}

// %g drops trailing zeros, so a bound reads "100" in a message rather than "100.000000".
std::string Short(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", double(v));
  return b;
}

// An optional number of `j` in [lo, hi].
bool ReadNumber(const JsonNode& j, const char* effect, const char* key, float lo, float hi, float& out, Errors& e) {
  const JsonNode* n = j.Find(key);
  // A missing key is a success and leaves `out` at the default it came with.
  if (!n) return true;
  // Both ends are allowed: a fog density of 10 passes and 10.5 is refused.
  if (!n->IsNumber() || n->Number() < lo || n->Number() > hi)
    return e.Fail(n->offset,
                  std::string(effect) + "." + key + ": expected a number in [" + Short(lo) + ", " + Short(hi) + "]");
  out = float(n->Number());
  return true;
}

bool ReadColorKey(const JsonNode& j, const char* effect, Color& out, Errors& e) {
  const JsonNode* c = j.Find("color");
  if (!c) return true;
  if (!c->IsArray() || c->items.size() < 3 || c->items.size() > 4)
    return e.Fail(c->offset, std::string(effect) + ".color: expected [r, g, b]");
  for (const JsonNode& n : c->items)
    if (!n.IsNumber()) return e.Fail(n.offset, std::string(effect) + ".color: expected numbers");
  const auto& i = c->items;
  // With three components alpha becomes 1; a fourth is taken as the alpha.
  out = {float(i[0].Number()), float(i[1].Number()), float(i[2].Number()), i.size() == 4 ? float(i[3].Number()) : 1.0f};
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
      if (!ReadEffect(v, "chromaticAberration", s.enabled, &s.intensity, e, {})) return false;
      out.chromaticAberration = s;
    } else if (key == "vignette") {
      VignetteSettings s;
      if (!ReadEffect(v, "vignette", s.enabled, &s.intensity, e, {"color", "smoothness"})) return false;
      if (!ReadColorKey(v, "vignette", s.color, e)) return false;
      if (const JsonNode* sm = v.Find("smoothness")) {
        if (!sm->IsNumber()) return e.Fail(sm->offset, "vignette.smoothness: expected a number");
        // Smoothness is clamped where an intensity would be refused: 1.5 becomes 1 and loading
        // goes on.
        s.smoothness = Clamp01(float(sm->Number()));
      }
      out.vignette = s;
    } else if (key == "bloom") {
      // Starting from the defaults means an empty `"bloom": {}` gives an enabled bloom of
      // intensity 0.4 and threshold 0.9, unlike leaving the key out.
      BloomSettings s;
      if (!ReadEffect(v, "bloom", s.enabled, &s.intensity, e, {"threshold"}) ||
          !ReadNumber(v, "bloom", "threshold", 0, 100, s.threshold, e))
        return false;
      out.bloom = s;
    } else if (key == "toneMapping") {
      ToneMappingSettings s;
      // The null pointer says the effect has no intensity, so that key is refused as unknown here.
      if (!ReadEffect(v, "toneMapping", s.enabled, nullptr, e, {"exposure"}) ||
          !ReadNumber(v, "toneMapping", "exposure", 0, 64, s.exposure, e))
        return false;
      out.toneMapping = s;
    } else if (key == "grain") {
      GrainSettings s;
      if (!ReadEffect(v, "grain", s.enabled, &s.intensity, e, {})) return false;
      out.grain = s;
    } else if (key == "fog") {
      FogSettings s;
      if (!ReadEffect(v, "fog", s.enabled, nullptr, e, {"color", "density"}) || !ReadColorKey(v, "fog", s.color, e) ||
          !ReadNumber(v, "fog", "density", 0, 10, s.density, e))
        return false;
      out.fog = s;
    } else {
      return e.Fail(j.keyOffsets[k], "unknown key \"" + key +
                                         "\" (expected name, chromaticAberration, vignette, bloom, toneMapping, "
                                         "grain, fog)");
    }
  }
  return true;
}

}  // namespace vesper

// Project settings: the built-in defaults (so code and tests need no file) and the loader of
// content/project.json that replaces them.
#include "platform/scene/ProjectSettings.h"

#include <charconv>
#include <mutex>

#include "platform/scene/JsonDoc.h"

namespace vesper {

namespace {

// Holds one process-wide settings object and swaps in values read from a JSON file. Get and Load
// both reach it through Defaulted, which fills in the built-in values before first use, so a
// lookup made before Load still finds layers and tags. Load parses the file, lets Read change a
// copy and assigns that copy to the shared object only when the whole document was accepted. The
// lookups then turn names into layer numbers and bit masks by scanning the stored lists.
ProjectSettings& Current() {
  static ProjectSettings settings;
  return settings;
}

// Accepts a whole string that is a decimal number in 0..31: "8" gives 8, while "8a", "32" and ""
// are refused. On refusal out keeps its old value, which LayerMask relies on.
bool ParseLayerNumber(std::string_view name, int& out) {
  if (name.empty()) return false;
  int n = -1;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  if (ec != std::errc() || end != name.data() + name.size() || n < 0 || n > 31) return false;
  out = n;
  return true;
}

}  // namespace

class ProjectSettingsLoader {
 public:
  static void SetDefaults(ProjectSettings& s) {
    s.layers_ = {};
    s.layers_[0] = "Default";
    s.layers_[1] = "TransparentFX";
    s.layers_[2] = "Ignore Raycast";
    s.layers_[4] = "Water";
    s.layers_[5] = "UI";
    s.layers_[8] = "PickableObject";
    s.layers_[10] = "OpenableObject";
    s.tags_ = {"Untagged", "Player",         "Nun",       "Axe", "DOOR", "DRAWER", "MainCamera", "Respawn",
               "Finish",   "GameController", "EditorOnly"};
    s.appIdentifier_ = "com.vesper.horror";
  }

  static ProjectSettings& Defaulted() {
    static std::once_flag once;
    // call_once fills the object a single time, so a later Get cannot put the defaults back over
    // what Load stored.
    std::call_once(once, [] { SetDefaults(Current()); });
    return Current();
  }

  // Reads the document into `out`; the first problem found is reported with its place.
  static bool Read(const JsonDoc& doc, ProjectSettings& out, std::string& err) {
    auto fail = [&](uint32_t at, const std::string& what) { return err = doc.Where(at) + ": " + what, false; };
    const JsonNode& root = doc.root;
    if (!root.IsObject()) return fail(root.offset, "expected an object at the top level");
    for (size_t k = 0; k < root.keys.size(); ++k) {
      const std::string& key = root.keys[k];
      const JsonNode& v = root.items[k];
      if (key == "layers") {
        if (!v.IsArray()) return fail(v.offset, "\"layers\": expected a list of 32 names");
        if (v.items.size() > 32)
          return fail(v.offset, "\"layers\": " + std::to_string(v.items.size()) + " names, at most 32");
        // The list replaces the layers as a whole: after three names, layers 3..31 are unnamed.
        out.layers_ = {};
        for (size_t i = 0; i < v.items.size(); ++i) {
          const JsonNode& item = v.items[i];
          const std::string at = "\"layers\"[" + std::to_string(i) + "]: ";
          if (!item.IsString()) return fail(item.offset, at + "expected a string");
          int asNumber = 0;
          // LayerMask reads a name such as "8" as a number if no layer has it, so a layer called
          // "8" would be ambiguous.
          if (ParseLayerNumber(item.s, asNumber)) return fail(item.offset, at + "a layer name cannot be a number");
          // Empty entries mark unnamed layers and may repeat; a real name must be unique because
          // LayerIndex returns the first match.
          if (!item.s.empty()) {
            for (size_t j = 0; j < i; ++j)
              if (out.layers_[j] == item.s)
                return fail(item.offset, at + "\"" + item.s + "\" is already layer " + std::to_string(j));
          }
          out.layers_[i] = item.s;
        }
      } else if (key == "tags") {
        if (!v.IsArray()) return fail(v.offset, "\"tags\": expected a list of names");
        out.tags_.clear();
        for (size_t i = 0; i < v.items.size(); ++i) {
          const JsonNode& item = v.items[i];
          if (!item.IsString() || item.s.empty())
            return fail(item.offset, "\"tags\"[" + std::to_string(i) + "]: expected a non-empty string");
          bool dup = false;
          for (const auto& t : out.tags_) dup = dup || t == item.s;
          if (!dup) out.tags_.push_back(item.s);
        }
        // Every object carries a tag, so the neutral one must always exist.
        bool hasUntagged = false;
        for (const auto& t : out.tags_) hasUntagged = hasUntagged || t == "Untagged";
        if (!hasUntagged) out.tags_.insert(out.tags_.begin(), "Untagged");
      } else if (key == "appIdentifier") {
        if (!v.IsString() || v.s.empty()) return fail(v.offset, "\"appIdentifier\": expected a non-empty string");
        out.appIdentifier_ = v.s;
      } else {
        return fail(root.keyOffsets[k], "unknown setting \"" + key + "\"");
      }
    }
    return true;
  }
};

const ProjectSettings& ProjectSettings::Get() { return ProjectSettingsLoader::Defaulted(); }

bool ProjectSettings::Load(const std::string& path, std::string* error) {
  ProjectSettings& live = ProjectSettingsLoader::Defaulted();
  auto fail = [&](const std::string& msg) {
    if (error) *error = msg;
    return false;
  };
  std::string err;
  auto doc = ParseJsonFile(path, path, err);
  if (!doc) return fail(err);
  // Starts from the current values, so a setting the file omits keeps its value. Read may fail
  // halfway, and its changes are then lost along with the copy.
  ProjectSettings loaded = live;
  if (!ProjectSettingsLoader::Read(*doc, loaded, err)) return fail(err);
  live = std::move(loaded);
  return true;
}

int ProjectSettings::LayerIndex(std::string_view name) const {
  // Unnamed layers are stored as empty strings, so an empty name would otherwise match the first
  // of them.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (layers_[size_t(i)] == name) return i;
  return -1;
}

const std::string& ProjectSettings::LayerName(int layer) const {
  static const std::string empty;
  if (layer < 0 || layer > 31) return empty;
  return layers_[size_t(layer)];
}

uint32_t ProjectSettings::LayerMask(const std::vector<std::string>& names) const {
  uint32_t mask = 0;
  for (const auto& n : names) {
    int layer = LayerIndex(n);
    // Names come first, then numbers. A failed parse leaves layer at -1 and the name is skipped:
    // with the defaults, {"UI", "8", "Nope"} gives bits 5 and 8, 0x120.
    if (layer < 0) ParseLayerNumber(n, layer);
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

bool ProjectSettings::HasTag(std::string_view tag) const {
  for (const auto& t : tags_)
    if (t == tag) return true;
  return false;
}

}  // namespace vesper

// Project settings: the built-in defaults (so code and tests need no file) and the loader of
// content/project.json that replaces them.
#include "platform/scene/ProjectSettings.h"

#include <charconv>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/scene/JsonDoc.h"

namespace vesper {

namespace {

ProjectSettings& Current() {
  static ProjectSettings settings;
  return settings;
}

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
    std::call_once(once, [] { SetDefaults(Current()); });
    return Current();
  }

  // Reads the document into `out`; the first problem found is reported with its place.
  static bool Read(const nlohmann::json& doc, ProjectSettings& out, std::string& err) {
    if (!doc.is_object()) return err = "expected an object at the top level", false;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      const std::string& key = it.key();
      const nlohmann::json& v = it.value();
      if (key == "layers") {
        if (!v.is_array()) return err = "\"layers\": expected a list of 32 names", false;
        if (v.size() > 32) return err = "\"layers\": " + std::to_string(v.size()) + " names, at most 32", false;
        out.layers_ = {};
        for (size_t i = 0; i < v.size(); ++i) {
          if (!v[i].is_string()) return err = "\"layers\"[" + std::to_string(i) + "]: expected a string", false;
          std::string name = v[i].get<std::string>();
          int asNumber = 0;
          if (ParseLayerNumber(name, asNumber))
            return err = "\"layers\"[" + std::to_string(i) + "]: a layer name cannot be a number", false;
          if (!name.empty()) {
            for (size_t j = 0; j < i; ++j)
              if (out.layers_[j] == name)
                return err = "\"layers\"[" + std::to_string(i) + "]: \"" + name + "\" is already layer " +
                             std::to_string(j),
                       false;
          }
          out.layers_[i] = std::move(name);
        }
      } else if (key == "tags") {
        if (!v.is_array()) return err = "\"tags\": expected a list of names", false;
        out.tags_.clear();
        for (size_t i = 0; i < v.size(); ++i) {
          if (!v[i].is_string() || v[i].get<std::string>().empty())
            return err = "\"tags\"[" + std::to_string(i) + "]: expected a non-empty string", false;
          std::string tag = v[i].get<std::string>();
          bool dup = false;
          for (const auto& t : out.tags_) dup = dup || t == tag;
          if (!dup) out.tags_.push_back(std::move(tag));
        }
        // Every object carries a tag, so the neutral one must always exist.
        bool hasUntagged = false;
        for (const auto& t : out.tags_) hasUntagged = hasUntagged || t == "Untagged";
        if (!hasUntagged) out.tags_.insert(out.tags_.begin(), "Untagged");
      } else if (key == "appIdentifier") {
        if (!v.is_string() || v.get<std::string>().empty())
          return err = "\"appIdentifier\": expected a non-empty string", false;
        out.appIdentifier_ = v.get<std::string>();
      } else {
        return err = "unknown setting \"" + key + "\"", false;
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
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(path + ": cannot open the file");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text, nullptr, true, true);
  } catch (const nlohmann::json::parse_error& e) {
    // Turn the byte offset into line:column like the scene loader does.
    size_t line = 1, col = 1;
    for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    std::string what = e.what();
    auto pos = what.find("syntax error");
    return fail(path + ":" + std::to_string(line) + ":" + std::to_string(col) + ": " +
                (pos == std::string::npos ? what : what.substr(pos)));
  } catch (const nlohmann::json::exception&) {
    // A number too large for a double: nlohmann gives no position, our own parser does.
    std::string located;
    ParseJson(path, text, located);
    return fail(located.empty() ? path + ": not valid JSON" : located);
  }
  ProjectSettings loaded = live;
  std::string err;
  if (!ProjectSettingsLoader::Read(doc, loaded, err)) return fail(path + ": " + err);
  live = std::move(loaded);
  return true;
}

int ProjectSettings::LayerIndex(std::string_view name) const {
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

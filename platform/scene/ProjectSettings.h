// Project-wide settings from content/project.json: the 32 layer names, the tags and the app's
// identifier.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesper {

class ProjectSettings {
 public:
  static const ProjectSettings& Get();
  /// Loads `path` (content/project.json); on error keeps the defaults and sets `error` to a
  /// message naming the place.
  static bool Load(const std::string& path, std::string* error = nullptr);

  /// Layer number for a name, -1 if no layer has it.
  int LayerIndex(std::string_view name) const;
  /// Empty for unnamed layers and numbers outside 0..31.
  const std::string& LayerName(int layer) const;
  /// A mask of the named layers; a name that is a number ("8") counts as that layer.
  uint32_t LayerMask(const std::vector<std::string>& names) const;
  bool HasTag(std::string_view tag) const;
  const std::vector<std::string>& tags() const { return tags_; }
  const std::string& appIdentifier() const { return appIdentifier_; }

 private:
  std::array<std::string, 32> layers_{};
  std::vector<std::string> tags_;
  std::string appIdentifier_;
  friend class ProjectSettingsLoader;
};

}  // namespace vesper

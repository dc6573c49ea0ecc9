// Baked navigation meshes on disk, one file per geometry-and-settings hash, so an unchanged
// level loads its mesh instead of baking it again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesper {

class NavMeshCache {
 public:
  /// $XDG_CACHE_HOME/vesper/navmesh (default ~/.cache/vesper/navmesh) unless overridden.
  static std::string Folder();
  /// Overrides the folder (tests, tools); empty restores the default.
  static void SetFolder(std::string folder);
  /// Turns reading and writing off altogether (the bake still works).
  static void SetEnabled(bool on);
  static bool enabled();

  static std::string PathFor(uint64_t hash);
  /// The stored bytes for `hash`; false when missing, unreadable or damaged (a damaged file is
  /// reported and left to be overwritten).
  static bool Read(uint64_t hash, std::vector<uint8_t>& data);
  /// Writes atomically (temporary file, then rename). False, with a warning, if it cannot.
  static bool Write(uint64_t hash, const std::vector<uint8_t>& data);
};

}  // namespace vesper

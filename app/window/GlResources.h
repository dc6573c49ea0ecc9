// Pieces the renderer's passes share: shader programs built from source, and images from
// content/ as textures, loaded once per path.
#pragma once

#include <string>
#include <unordered_map>

namespace vesper::app {

/// A linked program, or 0 with a message naming `name` and the compiler's complaint.
unsigned BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string* error);

class TextureCache {
 public:
  struct Entry {
    unsigned id = 0;
    int width = 0, height = 0;
  };
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// A 1x1 opaque white texture, for things drawn in plain colour.
  unsigned White();
  /// The image at `path` under content/, with texture coordinates from its bottom-left corner
  /// (as sprite rectangles are). An image that does not load is logged once and draws white.
  const Entry& Get(const std::string& path);

 private:
  unsigned white_ = 0;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace vesper::app

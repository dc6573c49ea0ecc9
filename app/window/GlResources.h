// Pieces the renderer's passes share: shader programs built from source, and images from
// content/ as textures, loaded once per path.
#pragma once

#include <string>
#include <unordered_map>

namespace vesper::app {

/// The lines every shader starts with for the current context: `#version 330 core` on desktop
/// GL, `#version 300 es` with default precisions on OpenGL ES, and `VESPER_GLES` defined 0 or 1.
/// Shader sources are written in the subset both dialects share.
std::string ShaderPreamble();

/// A linked program, or 0 with a message naming `name` and the compiler's complaint. Each
/// source's own leading `#version` line (if any) gives way to ShaderPreamble(); `defines`
/// ("#define SKINNED 1\n" and the like) follow the preamble in both stages, which is how one
/// source gives its variants.
unsigned BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string* error);
unsigned BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                      const std::string& defines, std::string* error);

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
  /// A material's map at `path` under content/: repeating, mipmapped, anisotropic where the
  /// driver can; albedo maps are `srgb`, data maps (normals, roughness) linear. An image that
  /// does not load logs once and draws as a magenta checker, so the gap shows.
  unsigned MaterialMap(const std::string& path, bool srgb);
  /// Whether material maps get anisotropic filtering (when the driver has it); set before the
  /// first map loads.
  void SetAnisotropy(bool on) { anisotropy_ = on; }
  /// Tiling value noise in 0.02..0.98 (red channel), for dissolving surfaces.
  unsigned Noise();
  /// The flashlight's light pattern: a soft hot spot, a faint ring and a gentle fall to black
  /// at the rim (red channel), clamped outside.
  unsigned Cookie();
  /// The image at `path` under content/, with texture coordinates from its bottom-left corner
  /// (as sprite rectangles are). An image that does not load is logged once and draws white.
  const Entry& Get(const std::string& path);

 private:
  unsigned white_ = 0, noise_ = 0, cookie_ = 0;
  bool anisotropy_ = true;
  std::unordered_map<std::string, Entry> entries_;
  std::unordered_map<std::string, unsigned> maps_;  ///< by path, "s:" or "l:" for sRGB or linear
};

}  // namespace vesper::app

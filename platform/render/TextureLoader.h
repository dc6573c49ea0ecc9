// Images for the renderer's textures, decoded on the CPU: a PNG (or JPEG, TGA, BMP) under
// content/ as RGBA rows, or a checker placeholder when it cannot be read. Only the window
// asks for these; headless runs load no textures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesper {

struct TexturePixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  ///< width * height * 4 bytes, bottom row first (OpenGL's order)
  bool placeholder = false;   ///< the checker drawn in place of an image that did not load

  /// The RGBA of pixel (x, y), y counted up from the bottom row.
  const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

class TextureLoader {
 public:
  /// The largest side accepted; bigger images are refused (a phone's GPU would refuse them too).
  static constexpr int kMaxSize = 8192;

  /// Decodes the image at `path` under content/. An image that is missing, unreadable or too
  /// big logs one warning naming the path and why, and gives the checker (placeholder set).
  static TexturePixels Load(const std::string& path);
  /// Decodes an image held in memory; `what` names it in the warning.
  static TexturePixels Decode(const std::vector<uint8_t>& bytes, const std::string& what);
  /// A magenta and black checker of 8 x 8 squares on `size` x `size` pixels, loud on purpose.
  static TexturePixels Checker(int size = 64);
};

}  // namespace vesper

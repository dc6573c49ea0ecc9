#include "app/window/Screenshot.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace vesper::app {

std::vector<uint8_t> ReadPixels(int width, int height) {
  size_t count = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
  std::vector<uint8_t> pixels(count * 4);
  if (pixels.empty()) return pixels;
  // RGBA is the one format OpenGL ES promises to read back; the alpha is dropped here.
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  for (size_t i = 0; i < count; ++i) {
    pixels[i * 3] = pixels[i * 4];
    pixels[i * 3 + 1] = pixels[i * 4 + 1];
    pixels[i * 3 + 2] = pixels[i * 4 + 2];
  }
  pixels.resize(count * 3);
  return pixels;
}

bool WriteScreenshot(const std::string& path, int width, int height, std::string* error) {
  if (width <= 0 || height <= 0) {
    if (error) *error = path + ": nothing drawn yet";
    return false;
  }
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::vector<uint8_t> pixels = ReadPixels(width, height);
  // OpenGL's rows start at the bottom; the file's at the top.
  stbi_flip_vertically_on_write(1);
  int ok = stbi_write_png(path.c_str(), width, height, 3, pixels.data(), width * 3);
  stbi_flip_vertically_on_write(0);
  if (!ok) {
    if (error) *error = path + ": cannot write the screenshot";
    return false;
  }
  return true;
}

}  // namespace vesper::app

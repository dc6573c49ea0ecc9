/*
 * Turns image files into bottom-row-first RGBA pixels for OpenGL. Load reads the bytes and hands
 * them to Decode, which checks the size, decodes through stb_image and flips the rows. Failures on
 * either path go through Fail, so callers get a drawable checker marked as a placeholder instead
 * of an error code.
 */
#include "platform/render/TextureLoader.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"

namespace vesper {

namespace {
TexturePixels Fail(const std::string& what, const std::string& why) {
  Log::Warning("renderer: texture \"%s\" does not load (%s); drawing a checker in its place", what.c_str(),
               why.c_str());
  TexturePixels t = TextureLoader::Checker();
  return t;
}
}  // namespace

TexturePixels TextureLoader::Checker(int size) {
  TexturePixels t;
  t.width = t.height = size > 0 ? size : 1;
  t.placeholder = true;
  t.rgba.resize(size_t(t.width) * size_t(t.height) * 4);
  // At the default 64 pixels a square is 8 wide. Below 8 pixels the division gives 0, and the
  // floor of 1 keeps the loop from dividing by zero.
  const int square = std::max(1, t.width / 8);
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) {
      bool on = ((x / square) + (y / square)) % 2 == 0;
      uint8_t* p = &t.rgba[(size_t(y) * size_t(t.width) + size_t(x)) * 4];
      p[0] = on ? 255 : 0;
      p[1] = 0;
      p[2] = on ? 255 : 0;
      p[3] = 255;
    }
  return t;
}

TexturePixels TextureLoader::Decode(const std::vector<uint8_t>& bytes, const std::string& what) {
  if (bytes.empty()) return Fail(what, "the file is empty");
  // stb_image takes the length as an int, so a larger size would not survive the casts below.
  if (bytes.size() > size_t(INT32_MAX)) return Fail(what, "the file is too big");
  int w = 0, h = 0, n = 0;
  // The size first, so a huge image is refused before it is decoded.
  if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n))
    return Fail(what, stbi_failure_reason() ? stbi_failure_reason() : "not an image");
  if (w <= 0 || h <= 0 || w > kMaxSize || h > kMaxSize)
    return Fail(what, std::to_string(w) + "x" + std::to_string(h) + " pixels, over " + std::to_string(kMaxSize));
  // The final 4 asks for RGBA whatever channel count the file has, which the row size below relies
  // on.
  unsigned char* px = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
  if (!px) return Fail(what, stbi_failure_reason() ? stbi_failure_reason() : "not an image");
  TexturePixels t;
  t.width = w;
  t.height = h;
  t.rgba.resize(size_t(w) * size_t(h) * 4);
  // Files store the top row first; OpenGL wants the bottom one first.
  const size_t row = size_t(w) * 4;
  // With h = 3, row 0 of the result comes from source row 2.
  for (int y = 0; y < h; ++y) std::memcpy(&t.rgba[size_t(y) * row], px + size_t(h - 1 - y) * row, row);
  stbi_image_free(px);
  return t;
}

TexturePixels TextureLoader::Load(const std::string& path) {
  std::ifstream in(AssetCache::FullPath(path), std::ios::binary);
  if (!in) return Fail(path, "no such file");
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Decode(bytes, path);
}

}  // namespace vesper

/*
 * Loads a sprite either straight from an image or from a `.sprite.json` file that names an image
 * and may cut a rectangle out of it. Both ways go through ImageSize, because the pixel size sets
 * the default rectangle, limits an authored one and lets uvRect turn pixels into texture
 * fractions. `out` is filled step by step, so after a failure it may be partly set and should be
 * dropped.
 */
#include "platform/render/Sprite.h"

#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/scene/JsonDoc.h"

#define STBI_NO_FAILURE_STRINGS
#include <stb/stb_image.h>

namespace vesper {

SpriteRect Sprite::uvRect() const {
  // Without a known size the whole texture is used, which also avoids dividing by zero.
  if (imageWidth <= 0 || imageHeight <= 0) return {0, 0, 1, 1};
  float w = float(imageWidth), h = float(imageHeight);
  // For a 128x64 image, the rect {32, 0, 32, 64} becomes {0.25, 0, 0.25, 1}.
  return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

namespace {
// Only `s` is lowered, so `suffix` must be given in lower case. The cast is needed because tolower
// is undefined for negative char values.
bool EndsWith(const std::string& s, const std::string& suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i]) return false;
  return true;
}

// Reads only the image header: the sprite needs the size, the window decodes the pixels.
bool ImageSize(const std::string& fullPath, int& w, int& h, std::string& error) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) {
    error = "cannot open image " + fullPath;
    return false;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int comp = 0;
  // stb takes the length as an int, so a file too big for one is refused before the conversion.
  if (bytes.size() > size_t(INT32_MAX) || !stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &comp) ||
      w <= 0 || h <= 0) {
    error = "not a readable image: " + fullPath;
    return false;
  }
  return true;
}
}  // namespace

bool LoadSprite(const std::string& fullPath, const std::string& assetPath, Sprite& out, std::string& error) {
  out.name = assetPath;
  // A plain image is a sprite by itself: its whole area is the rect, and the other settings stay
  // as they came.
  if (!EndsWith(fullPath, ".sprite.json")) {
    out.image = assetPath;
    if (!ImageSize(fullPath, out.imageWidth, out.imageHeight, error)) return false;
    out.rect = {0, 0, float(out.imageWidth), float(out.imageHeight)};
    return true;
  }
  std::string text;
  if (!ReadAssetText(fullPath, text, error)) return false;
  auto doc = ParseJson(assetPath, text, error);
  if (!doc) return false;
  auto fail = [&](const JsonNode& at, const std::string& what) {
    return error = doc->Where(at.offset) + ": " + what, false;
  };
  const JsonNode& j = doc->root;
  const JsonNode* image = j.Find("image");
  // A missing key is reported at the root object, a value of the wrong type at the value itself.
  if (!image || !image->IsString()) return fail(image ? *image : j, "image: expected the path of an image");
  out.image = image->s;
  // Two dots anywhere in the path are refused, so a name like `a..b.png` fails too.
  if (out.image.find("..") != std::string::npos) return fail(*image, "image: paths may not leave the content folder");
  std::string imageError;
  // ImageSize knows nothing of the JSON, so its message is caught apart and given the place of the
  // `image` value.
  if (!ImageSize(AssetCache::FullPath(out.image), out.imageWidth, out.imageHeight, imageError))
    return fail(*image, imageError);
  out.rect = {0, 0, float(out.imageWidth), float(out.imageHeight)};
  if (const JsonNode* it = j.Find("rect")) {
    if (!it->IsArray() || it->items.size() != 4) return fail(*it, "rect: expected [x, y, width, height] in pixels");
    float r[4];
    for (size_t i = 0; i < 4; ++i) {
      if (!it->items[i].IsNumber()) return fail(it->items[i], "rect: expected numbers");
      r[i] = float(it->items[i].Number());
    }
    // The far edges may touch the image's border: in a 128 pixel wide image, x 96 with width 32
    // fits and x 97 does not.
    if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > float(out.imageWidth) ||
        r[1] + r[3] > float(out.imageHeight)) {
      return fail(*it, "rect: [" + std::to_string(int(r[0])) + ", " + std::to_string(int(r[1])) + ", " +
                           std::to_string(int(r[2])) + ", " + std::to_string(int(r[3])) + "] does not fit the " +
                           std::to_string(out.imageWidth) + "x" + std::to_string(out.imageHeight) + " image");
    }
    out.rect = {r[0], r[1], r[2], r[3]};
  }
  // This key and `pivot` are optional; without them `out` keeps the values it came with.
  if (const JsonNode* it = j.Find("pixelsPerUnit")) {
    if (!it->IsNumber() || it->Number() <= 0) return fail(*it, "pixelsPerUnit: expected a positive number");
    out.pixelsPerUnit = float(it->Number());
  }
  if (const JsonNode* it = j.Find("pivot")) {
    if (!it->IsArray() || it->items.size() != 2 || !it->items[0].IsNumber() || !it->items[1].IsNumber())
      return fail(*it, "pivot: expected [x, y] in 0..1");
    out.pivot = {float(it->items[0].Number()), float(it->items[1].Number())};
  }
  return true;
}

}  // namespace vesper

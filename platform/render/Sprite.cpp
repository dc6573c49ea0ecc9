#include "platform/render/Sprite.h"

#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/scene/JsonDoc.h"

#define STBI_NO_FAILURE_STRINGS
#include <stb/stb_image.h>

namespace vesper {

SpriteRect Sprite::uvRect() const {
  if (imageWidth <= 0 || imageHeight <= 0) return {0, 0, 1, 1};
  float w = float(imageWidth), h = float(imageHeight);
  return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

namespace {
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
  if (!EndsWith(fullPath, ".sprite.json")) {
    out.image = assetPath;
    if (!ImageSize(fullPath, out.imageWidth, out.imageHeight, error)) return false;
    out.rect = {0, 0, float(out.imageWidth), float(out.imageHeight)};
    return true;
  }
  std::ifstream in(fullPath);
  if (!in) {
    error = "cannot open " + fullPath;
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text, nullptr, true, true);
  } catch (const nlohmann::json::parse_error& e) {
    error = e.what();
    return false;
  } catch (const nlohmann::json::exception&) {  // a number too large for a double, which nlohmann does not place
    error = "parse error at " + JsonErrorPlace(text);
    return false;
  }
  if (!j.is_object() || !j.contains("image") || !j["image"].is_string()) {
    error = "image: expected the path of an image";
    return false;
  }
  out.image = j["image"].get<std::string>();
  if (out.image.find("..") != std::string::npos) {
    error = "image: paths may not leave the content folder";
    return false;
  }
  if (!ImageSize(AssetCache::FullPath(out.image), out.imageWidth, out.imageHeight, error)) return false;
  out.rect = {0, 0, float(out.imageWidth), float(out.imageHeight)};
  if (auto it = j.find("rect"); it != j.end()) {
    if (!it->is_array() || it->size() != 4) {
      error = "rect: expected [x, y, width, height] in pixels";
      return false;
    }
    float r[4];
    for (int i = 0; i < 4; ++i) {
      if (!(*it)[size_t(i)].is_number()) {
        error = "rect: expected numbers";
        return false;
      }
      r[i] = (*it)[size_t(i)].get<float>();
    }
    if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > float(out.imageWidth) ||
        r[1] + r[3] > float(out.imageHeight)) {
      error = "rect: [" + std::to_string(int(r[0])) + ", " + std::to_string(int(r[1])) + ", " +
              std::to_string(int(r[2])) + ", " + std::to_string(int(r[3])) + "] does not fit the " +
              std::to_string(out.imageWidth) + "x" + std::to_string(out.imageHeight) + " image";
      return false;
    }
    out.rect = {r[0], r[1], r[2], r[3]};
  }
  if (auto it = j.find("pixelsPerUnit"); it != j.end()) {
    if (!it->is_number() || it->get<float>() <= 0) {
      error = "pixelsPerUnit: expected a positive number";
      return false;
    }
    out.pixelsPerUnit = it->get<float>();
  }
  if (auto it = j.find("pivot"); it != j.end()) {
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
      error = "pivot: expected [x, y] in 0..1";
      return false;
    }
    out.pivot = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  }
  return true;
}

}  // namespace vesper

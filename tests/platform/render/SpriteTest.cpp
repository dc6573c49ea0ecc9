// Sprites take their image size from the image header; rectangles must fit the image.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Asset.h"
#include "platform/render/Sprite.h"

using namespace vesper;

namespace {
// The smallest PNG an image-size probe needs: the signature and the IHDR chunk.
std::string WritePngHeader(const std::string& name, uint32_t w, uint32_t h) {
  std::string path = testing::TempDir() + "/" + name;
  // Binary mode keeps the newline bytes in the signature from being translated on platforms that
  // do so. The stream closes when the function returns, so callers can load the file at once.
  std::ofstream out(path, std::ios::binary);
  const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.write(reinterpret_cast<const char*>(sig), 8);
  // PNG stores its integers with the high byte first: 256 is written as 0, 0, 1, 0.
  auto be32 = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.put(char((v >> s) & 0xFF));
  };
  // The length of the chunk's data: two 4-byte sizes and the five single bytes after them.
  be32(13);
  out.write("IHDR", 4);
  be32(w);
  be32(h);
  out.put(8).put(6).put(0).put(0).put(0);  // 8-bit RGBA, no interlace
  be32(0);                                 // CRC (not checked by a size probe)
  return path;
}
}  // namespace

TEST(Sprite, WholeImageAndRectangleFromADescription) {
  std::string png = WritePngHeader("vesper_sprite.png", 256, 128);
  auto whole = AssetCache::Load<Sprite>(png);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->imageWidth, 256);
  EXPECT_EQ(whole->imageHeight, 128);
  // A bare image has no description to set a scale, and 256 pixels become 2.56 units, which is 100
  // pixels a unit.
  EXPECT_FLOAT_EQ(whole->size().x, 2.56f);

  std::string desc = testing::TempDir() + "/vesper_icon.sprite.json";
  std::ofstream(desc) << R"({"image": ")" << png << R"(", "rect": [64, 0, 64, 32], "pixelsPerUnit": 32})";
  std::string err;
  auto icon = AssetCache::Load<Sprite>(desc, &err);
  ASSERT_TRUE(icon) << err;
  // The size comes from the rectangle and not the whole image: 64 by 32 pixels at 32 a unit is 2
  // by 1.
  EXPECT_FLOAT_EQ(icon->size().x, 2);
  EXPECT_FLOAT_EQ(icon->size().y, 1);
  // Texture coordinates are fractions of the full image: x is 64 / 256 and height is 32 / 128.
  EXPECT_FLOAT_EQ(icon->uvRect().x, 0.25f);
  EXPECT_FLOAT_EQ(icon->uvRect().height, 0.25f);
}

TEST(Sprite, BadDescriptionsAndImagesAreReported) {
  std::string png = WritePngHeader("vesper_small.png", 16, 16);
  std::string junk = testing::TempDir() + "/vesper_junk.png";
  std::ofstream(junk) << "not an image at all";
  // The first rectangle starts inside the image but ends at 8 + 16 = 24, past its 16 pixels.
  const std::pair<std::string, const char*> cases[] = {
      {R"({"image": ")" + png + R"(", "rect": [8, 8, 16, 16]})", "does not fit the 16x16 image"},
      {R"({"image": ")" + png + R"(", "rect": [0, 0]})", "rect: expected"},
      {R"({"image": ")" + png + R"(", "pixelsPerUnit": 0})", "pixelsPerUnit"},
      {R"({"image": ")" + junk + R"("})", "not a readable image"},
      {R"({"rect": [0, 0, 1, 1]})", "image: expected"},
      {R"({"image": "../outside.png"})", "may not leave"},
      {"{\"image\": \"" + png + "\",\n  \"pivot\": [0.5]}", ".sprite.json:2:12: pivot: expected"},
  };
  int n = 0;
  for (const auto& [json, expect] : cases) {
    std::string path = testing::TempDir() + "/vesper_bad" + std::to_string(n++) + ".sprite.json";
    std::ofstream(path) << json;
    Sprite s;
    std::string err;
    // Calls the loader directly, without the cache, and each case has its own numbered file and a
    // fresh sprite and error.
    EXPECT_FALSE(LoadSprite(path, path, s, err)) << json;
    EXPECT_NE(err.find(expect), std::string::npos) << json << " -> " << err;
  }
}

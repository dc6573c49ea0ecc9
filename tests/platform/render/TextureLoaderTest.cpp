// Decoding material images: real files, rows in OpenGL's order, and the checker with one log
// line for anything that does not load.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/render/TextureLoader.h"

using namespace vesper;

namespace {

// A 2 x 2 uncompressed true-colour TGA, stored top row first: red, green / blue, white.
std::vector<uint8_t> TinyTga() {
  // 18 header bytes (type 2, 2 x 2, 32 bits, top-left origin), then the pixels as BGRA.
  return {0,    0, 2, 0,   0,   0, 0,   0, 0,   0,   0, 0, 2,   0,   2,   0,   32,
          0x28, 0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
}

int WarningsAbout(const std::string& what) {
  int n = 0;
  for (const LogLine& l : Log::Lines())
    n += l.level == LogLevel::Warning && l.text.find("\"" + what + "\"") != std::string::npos;
  return n;
}

bool IsChecker(const TexturePixels& t) {
  return t.placeholder && t.width == 64 && t.height == 64 && t.At(0, 0)[0] == 255 && t.At(0, 0)[1] == 0 &&
         t.At(8, 0)[0] == 0 && t.At(8, 8)[0] == 255;
}

}  // namespace

TEST(TextureLoader, DecodesRowsBottomFirst) {
  TexturePixels t = TextureLoader::Decode(TinyTga(), "tiny.tga");
  ASSERT_FALSE(t.placeholder);
  ASSERT_EQ(t.width, 2);
  ASSERT_EQ(t.height, 2);
  // The file's top row (red, green) is OpenGL's row 1.
  EXPECT_EQ(t.At(0, 1)[0], 255);
  EXPECT_EQ(t.At(1, 1)[1], 255);
  EXPECT_EQ(t.At(0, 0)[2], 255);
  EXPECT_EQ(t.At(0, 0)[0], 0);
  EXPECT_EQ(t.At(1, 0)[0], 255);
  EXPECT_EQ(t.At(1, 0)[3], 255);
}

TEST(TextureLoader, LoadsAShippedPng) {
  AssetCache::SetContentRoot(VESPER_SOURCE_DIR "/content");
  Log::Clear();
  TexturePixels t = TextureLoader::Load("textures/plaster_albedo.png");
  EXPECT_FALSE(t.placeholder);
  EXPECT_GT(t.width, 1);
  EXPECT_EQ(t.rgba.size(), size_t(t.width) * size_t(t.height) * 4);
  EXPECT_EQ(WarningsAbout("textures/plaster_albedo.png"), 0);
}

TEST(TextureLoader, AnythingUnreadableGivesTheCheckerAndOneWarning) {
  AssetCache::SetContentRoot(VESPER_SOURCE_DIR "/content");
  std::vector<uint8_t> tga = TinyTga();
  std::ifstream png(VESPER_SOURCE_DIR "/content/textures/plaster_albedo.png", std::ios::binary);
  std::vector<uint8_t> truncated(200);
  png.read(reinterpret_cast<char*>(truncated.data()), std::streamsize(truncated.size()));  // cut off mid-image
  std::vector<uint8_t> huge = tga;
  huge[12] = 0x01, huge[13] = 0x40;  // 16385 pixels wide
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty.png", {}},
      {"garbage.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
      {"truncated.png", truncated},
      {"huge.tga", huge},
  };
  for (const Case& c : cases) {
    Log::Clear();
    TexturePixels t = TextureLoader::Decode(c.bytes, c.name);
    EXPECT_TRUE(IsChecker(t)) << c.name;
    EXPECT_EQ(WarningsAbout(c.name), 1) << c.name;
  }
  Log::Clear();
  EXPECT_TRUE(IsChecker(TextureLoader::Load("textures/no_such_texture.png")));
  EXPECT_EQ(WarningsAbout("textures/no_such_texture.png"), 1);
}

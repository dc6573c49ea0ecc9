// For the tests that need OpenGL: a hidden window with a GL 3.3 core context (or, with
// VESPER_GLES=1 in the environment, an OpenGL ES 3.0 one) on SDL's offscreen driver (no X server
// needed), and the rule that a machine offering no such context skips them (the test program
// then exits with ctest's skip code).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/window/GlWindow.h"
#include "app/window/Renderer.h"
#include "app/window/Screenshot.h"
#include "platform/core/Asset.h"
#include "platform/core/World.h"

namespace vesper::testkit {

/// Set when a test skipped for want of a GL context.
inline bool& GlMissing() {
  static bool missing = false;
  return missing;
}

/// True when the GL tests run on OpenGL ES (VESPER_GLES=1).
inline bool WantGles() {
  const char* v = std::getenv("VESPER_GLES");
  return v && std::string(v) == "1";
}

/// Opens `window` hidden at `w` x `h`; false (the caller skips) when no context can be made.
inline bool OpenGlWindow(app::GlWindow& window, int w, int h, std::string* why) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  app::WindowConfig config;
  config.width = w;
  config.height = h;
  config.hidden = true;
  config.vsync = false;
  config.gles = WantGles();
  if (window.Open(config, why)) return true;
  GlMissing() = true;
  return false;
}

struct Rgb {
  int r = 0, g = 0, b = 0;
  int Luma() const { return (r * 3 + g * 6 + b) / 10; }
};

/// A pixel of RGB rows stored bottom row first, at (x, y) with y up.
inline Rgb PixelAt(const std::vector<uint8_t>& px, int width, int x, int y) {
  size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
  return {px[i], px[i + 1], px[i + 2]};
}

/// A renderer on a hidden 256 x 144 context; skips the test when there is none.
class GlRendererFixture : public testing::Test {
 protected:
  static constexpr int kW = 256, kH = 144;

  void SetUp() override {
    std::string why;
    if (!OpenGlWindow(window_, kW, kH, &why)) GTEST_SKIP() << "no OpenGL 3.3 context: " << why;
    AssetCache::SetContentRoot(VESPER_SOURCE_DIR "/content");
    renderer_ = std::make_unique<app::Renderer>();
    ASSERT_TRUE(renderer_->Init(&why)) << why;
  }
  void TearDown() override { renderer_.reset(); }

  /// Draws `world` and reads the picture back.
  std::vector<uint8_t> Draw(const World& world) {
    renderer_->Render(world, kW, kH);
    return app::ReadPixels(kW, kH);
  }

  app::GlWindow window_;
  std::unique_ptr<app::Renderer> renderer_;
};

}  // namespace vesper::testkit

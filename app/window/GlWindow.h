// The SDL window with its OpenGL context (desktop 3.3 core, or OpenGL ES 3.0 as phones have):
// opened by the game, the screenshot test and the render benchmark alike, on a real display,
// under Xvfb or on the offscreen driver.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

namespace vesper::app {

struct WindowConfig {
  std::string title = "Vesper";
  int width = 1280;  ///< landscape by default
  int height = 720;
  bool fullscreen = false;
  bool hidden = false;  ///< benchmarks and tools draw without showing anything
  bool vsync = true;
  bool gles = false;  ///< an OpenGL ES 3.0 context instead of desktop 3.3 core
};

class GlWindow {
 public:
  GlWindow() = default;
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  /// Starts SDL video when needed, opens the window and makes its context current. False with
  /// a message naming what failed (no display, no GL 3.3 core or ES 3.0) and everything undone.
  bool Open(const WindowConfig& config, std::string* error);
  void Close();
  bool isOpen() const { return window_ != nullptr; }

  /// Presents the back buffer.
  void Swap();
  /// Size of the drawable in pixels (differs from the window size on high-density screens).
  void DrawableSize(int& width, int& height) const;
  uint32_t windowId() const;
  SDL_Window* sdl() const { return window_; }
  /// True when the context is OpenGL ES.
  bool gles() const { return gles_; }
  /// "4.5 (Core Profile) Mesa 22.3.6 on llvmpipe" and the like, for the log.
  std::string glVersion() const;
  /// SDL's video driver: "x11", "wayland", "offscreen" (draws to no screen at all).
  static std::string videoDriver();

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool startedVideo_ = false;
  bool gles_ = false;
};

}  // namespace vesper::app

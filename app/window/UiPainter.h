// The UI pass: every shown graphic of the world's canvases in draw order, in screen pixels,
// over the 3D picture. Images (sprites or plain colour, filled horizontally, vertically or
// radially, aspect kept, cut to their shape with a soft edge and outline), text labels (with
// their soft shadow) (wrapped and aligned in their rectangles), with the
// selectables' state tints and the clipping of masks (scroll views).
#pragma once

#include <string>

namespace vesper {
class World;
}

namespace vesper::app {

class Font;
class TextureCache;

class UiPainter {
 public:
  UiPainter() = default;
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  bool Init(std::string* error);
  /// Draws into the bound framebuffer of `width` x `height` pixels; returns the draw calls.
  int Draw(const World& world, int width, int height, TextureCache& textures, Font& font);

 private:
  unsigned program_ = 0, vao_ = 0, vbo_ = 0;
  // Uniform locations, taken by Init.
  int uScreen_ = -1, uTex_ = -1, uMode_ = -1, uRadial_ = -1;
  int uShape_ = -1, uHalf_ = -1, uRadius_ = -1, uOutline_ = -1, uSoft_ = -1, uOutlineColor_ = -1;
};

}  // namespace vesper::app

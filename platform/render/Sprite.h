// Sprites: a rectangle of an image with a pixels-per-unit scale and a pivot. Authored as a
// `.sprite.json` file, or named directly by an image path (the whole image, 100 px per unit).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vesper {

struct SpriteRect {
  float x = 0, y = 0, width = 0, height = 0;  ///< pixels, origin at the image's bottom-left
};

struct Sprite {
  std::string name;
  std::string image;  ///< image path under content/
  int imageWidth = 0, imageHeight = 0;
  SpriteRect rect;
  float pixelsPerUnit = 100;
  Vec2 pivot{0.5f, 0.5f};  ///< 0..1 within the rectangle

  /// Size in world units (metres).
  Vec2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
  /// The rectangle as 0..1 texture coordinates of the image.
  SpriteRect uvRect() const;
};

/// Loads a sprite from a `.sprite.json` description or an image file (.png, .jpg, .bmp, .tga).
bool LoadSprite(const std::string& fullPath, const std::string& assetPath, Sprite& out, std::string& error);

}  // namespace vesper

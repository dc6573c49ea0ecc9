// Draws a sprite as a flat quad in the object's XY plane, facing -Z, tinted by `color`.
#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace vesper {

class SpriteRenderer : public Component {
  VESPER_COMPONENT(SpriteRenderer, Component)

 public:
  Asset<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;  ///< higher draws later (on top) among sprites
};

}  // namespace vesper

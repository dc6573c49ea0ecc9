// A screen-space canvas: the root of a tree of UI elements drawn over the 3D view.
//
// The canvas fills the screen. Its scale factor turns canvas units into pixels: constant pixel
// size uses `scaleFactor`; scale with screen size compares the screen with `referenceResolution`
// and blends the width and height ratios geometrically by `matchWidthOrHeight` (0 width, 1
// height). Canvases draw (and take pointers) in ascending `sortOrder`, equal orders in scene
// order. A canvas under another canvas draws as part of the outer one and fills its parent.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace vesper {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
  VESPER_COMPONENT(Canvas, Component)

 public:
  CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0;
  int sortOrder = 0;

  /// Pixels per canvas unit for the current screen.
  float ScaleFactor() const;
  /// The canvas rectangle in its own space ((0, 0) to the screen size in canvas units) and its
  /// mapping to the screen.
  RectLayout RootLayout() const;
  /// True when no canvas sits above this one.
  bool isRootCanvas() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace vesper

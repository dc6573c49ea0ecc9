// A UI image: a sprite (or a plain colour when none is set) drawn over its rectangle, optionally
// filled only in part (a progress bar, a radial timer), and cut to a shape (rounded corners, a
// circle, an icon) with a soft edge and an optional outline, so the theme is drawn by code.
#pragma once

#include "platform/core/Asset.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiShape.h"

namespace vesper {

struct Sprite;  // the sprite asset (platform/render)

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
  VESPER_COMPONENT(Image, Graphic)

 public:
  Asset<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Shown fraction for filled images, kept in [0, 1].
  float fillAmount() const { return fillAmount_; }
  void fillAmount(float f) { fillAmount_ = Clamp01(f); }
  bool preserveAspect = false;
  /// The drawn shape; Rect draws the whole rectangle as before.
  ImageShape shape = ImageShape::Rect;
  /// Corner radius of Rounded, in canvas units (clamped to half the shorter side).
  float cornerRadius = 16;
  /// Width of the outline drawn inside the shape's edge, in canvas units (0: none).
  float outlineWidth = 0;
  Color outlineColor = Color{0.62f, 0.48f, 0.22f, 0.9f};
  /// Width of the anti-aliased edge, in pixels.
  float edgeSoftness = 1.5f;

  void SetSprite(Asset<Sprite> s) { sprite = std::move(s); }
  /// Sizes the rectangle to the sprite's size in pixels (nothing without a loadable sprite).
  void SetNativeSize();

 private:
  float fillAmount_ = 1;
};

}  // namespace vesper

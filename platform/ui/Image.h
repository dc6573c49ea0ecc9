// A UI image: a sprite (or a plain colour when none is set) drawn over its rectangle, optionally
// filled only in part (a progress bar, a radial timer).
#pragma once

#include "platform/core/Asset.h"
#include "platform/ui/Graphic.h"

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

  void SetSprite(Asset<Sprite> s) { sprite = std::move(s); }
  /// Sizes the rectangle to the sprite's size in pixels (nothing without a loadable sprite).
  void SetNativeSize();

 private:
  float fillAmount_ = 1;
};

}  // namespace vesper

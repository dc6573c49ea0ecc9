// Screen-space canvas scaling.
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace vesper {

// The UI keeps the enabled canvases at hand, so a press or a draw does not search the scene.
void Canvas::OnEnable() { world().System<UiSystem>().AddCanvas(*this); }
void Canvas::OnDisable() { world().System<UiSystem>().RemoveCanvas(*this); }

// The ratios are blended as powers of two, so doubling one side and halving the other cancel out
// at an even blend. With reference 1280x720, a 2560x720 screen and a match of 0.5, w is 1 and h is
// 0, giving 2^0.5, about 1.41.
float Canvas::ScaleFactor() const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  Vec2 screen = world().System<UiSystem>().screenSize();
  // A zero or negative size has no usable logarithm, so the scale falls back to 1.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float w = std::log2(screen.x / referenceResolution.x);
  float h = std::log2(screen.y / referenceResolution.y);
  return std::pow(2.0f, Lerp(w, h, Clamp01(matchWidthOrHeight)));
}

RectLayout Canvas::RootLayout() const {
  float s = ScaleFactor();
  Vec2 screen = world().System<UiSystem>().screenSize();
  RectLayout l;
  // Dividing is sound because ScaleFactor returns only positive values here: 2560x1440 pixels at
  // factor 2 become 1280x720 units.
  l.local = {{0, 0}, screen / s};
  l.toScreen.scale = {s, s};
  return l;
}

// The walk starts at the parent, so this canvas does not count itself.
bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (t->object().GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::Reflect(ComponentType& t) {
  t.Field("scaleMode", &Canvas::scaleMode)
      .Field("scaleFactor", &Canvas::scaleFactor)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortOrder", &Canvas::sortOrder);
}

}  // namespace vesper

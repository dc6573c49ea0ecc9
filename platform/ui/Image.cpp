// UI images.
#include "platform/ui/Image.h"

#include "platform/core/Registry.h"
#include "platform/render/Sprite.h"
#include "platform/ui/RectTransform.h"

namespace vesper {

void Image::SetNativeSize() {
  const Sprite* s = sprite.Get();
  RectTransform* rt = GetComponent<RectTransform>();
  // Without a sprite or a rectangle the current size stays.
  if (!s || !rt) return;
  // The size delta is the full size only when both anchors coincide; stretched anchors add their
  // box to it. Sprite pixels count as canvas units, so a 64-pixel width covers 128 screen pixels
  // at canvas scale 2.
  rt->sizeDelta = {s->rect.width, s->rect.height};
}

void Image::Reflect(ComponentType& t) {
  // `fillAmount` is registered through its setter, so values set by name are clamped too.
  t.Field("sprite", &Image::sprite)
      .Field("type", &Image::type)
      .Field("fillMethod", &Image::fillMethod)
      .Property("fillAmount", static_cast<float (Image::*)() const>(&Image::fillAmount),
                static_cast<void (Image::*)(float)>(&Image::fillAmount))
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("shape", &Image::shape)
      .Field("cornerRadius", &Image::cornerRadius)
      .Field("outlineWidth", &Image::outlineWidth)
      .Field("outlineColor", &Image::outlineColor)
      .Field("edgeSoftness", &Image::edgeSoftness)
      .Op("SetNativeSize", &Image::SetNativeSize);
}

}  // namespace vesper

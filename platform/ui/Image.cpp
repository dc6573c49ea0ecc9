// UI images.
#include "platform/ui/Image.h"

#include "platform/render/Sprite.h"
#include "platform/ui/RectTransform.h"

namespace vesper {

void Image::SetNativeSize() {
  const Sprite* s = sprite.Get();
  RectTransform* rt = GetComponent<RectTransform>();
  if (!s || !rt) return;
  rt->sizeDelta = {s->rect.width, s->rect.height};
}

}  // namespace vesper

// SpriteRenderer has no behaviour of its own; this file holds its declaration.
#include "platform/render/SpriteRenderer.h"

#include "platform/core/Registry.h"

namespace vesper {

void SpriteRenderer::Reflect(ComponentType& t) {
  t.Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY)
      .Field("sortingOrder", &SpriteRenderer::sortingOrder);
}

}  // namespace vesper

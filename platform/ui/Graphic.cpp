/*
 * Registers a graphic's colour, its raycast flag and the two colour-changing operations; `tint` is
 * not registered.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Registry.h"

namespace vesper {

void Graphic::Reflect(ComponentType& t) {
  t.Field("color", &Graphic::color)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Op("SetColor", &Graphic::SetColor)
      .Op("SetAlpha", &Graphic::SetAlpha);
}

}  // namespace vesper

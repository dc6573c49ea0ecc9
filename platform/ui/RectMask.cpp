// RectMask has no behaviour of its own: the UI system reads it while walking the canvas.
#include "platform/ui/RectMask.h"

#include "platform/core/Registry.h"

namespace vesper {

void RectMask::Reflect(ComponentType&) {}

}  // namespace vesper

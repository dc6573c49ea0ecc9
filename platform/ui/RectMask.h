// Clips the elements under it to its own rectangle, for drawing and for pointer hits (a scroll
// view's viewport, so pages scrolled out of view cannot be tapped).
#pragma once

#include "platform/core/Component.h"

namespace vesper {
class RectMask : public Component {
  VESPER_COMPONENT(RectMask, Component)
};
}  // namespace vesper

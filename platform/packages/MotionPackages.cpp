/*
 * Provides a registration function with an empty body, so calling it changes nothing.
 */
#include "platform/packages/MotionPackages.h"

namespace vesper {
void RegisterMotionPackages() {}
}  // namespace vesper

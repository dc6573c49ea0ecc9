#include "platform/anim/AnimationModule.h"

namespace vesper {
void RegisterAnimationModule() {}
}  // namespace vesper

#include "platform/scene/SceneModule.h"

namespace vesper {
void RegisterSceneModule() {}
}  // namespace vesper

#include "platform/render/RenderModule.h"

namespace vesper {
void RegisterRenderModule() {}
}  // namespace vesper

#include "platform/input/InputModule.h"

namespace vesper {
void RegisterInputModule() {}
}  // namespace vesper

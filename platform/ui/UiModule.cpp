#include "platform/ui/UiModule.h"

namespace vesper {
void RegisterUiModule() {}
}  // namespace vesper

#include "platform/input/InputModule.h"

namespace vesper {
// The input service is an engine system with no configurable component; nothing to register.
void RegisterInputModule() {}
}  // namespace vesper

#include "platform/nav/NavigationModule.h"

namespace vesper {
void RegisterNavigationModule() {}
}  // namespace vesper

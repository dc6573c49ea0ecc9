#include "platform/packages/PackagesModule.h"

namespace vesper {
void RegisterPackagesModule() {}
}  // namespace vesper

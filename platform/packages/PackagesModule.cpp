#include "platform/packages/PackagesModule.h"

#include "platform/packages/MotionPackages.h"

namespace vesper {
void RegisterPackagesModule() { RegisterMotionPackages(); }
}  // namespace vesper

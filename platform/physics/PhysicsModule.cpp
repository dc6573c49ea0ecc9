#include "platform/physics/PhysicsModule.h"

namespace vesper {
void RegisterPhysicsModule() {}
}  // namespace vesper

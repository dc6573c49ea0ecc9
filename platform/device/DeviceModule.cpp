/*
 * Provides RegisterDeviceModule, whose body is empty, so calling it changes nothing.
 */
#include "platform/device/DeviceModule.h"

namespace vesper {
void RegisterDeviceModule() {}
}  // namespace vesper

#include "platform/store/StoreModule.h"

namespace vesper {
void RegisterStoreModule() {}
}  // namespace vesper

#include "platform/ads/AdsSdkModule.h"

#include "platform/ads/AdsSystem.h"

namespace vesper {
void RegisterAdsSdkModule() {
  // A call into AdsSystem.cpp links its declaration into every binary that registers the module.
  ads::AdsSystem::Link();
}
}  // namespace vesper

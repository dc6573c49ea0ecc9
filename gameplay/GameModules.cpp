#include "gameplay/GameModules.h"

#include "progress/ProgressModule.h"

namespace vesper {
void RegisterGameModules() { RegisterProgressModule(); }
}  // namespace vesper

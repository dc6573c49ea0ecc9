#include "gameplay/GameModules.h"

namespace vesper {
void RegisterGameModules() {}
}  // namespace vesper

// Registers every game component type (progress, gameplay, player, enemy, cutscenes, menus,
// ads, effects) with the registry.
#pragma once

namespace vesper {
void RegisterGameModules();
}

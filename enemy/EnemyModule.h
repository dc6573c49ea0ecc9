// Registers the enemy folder's components: the nun's machines and defeat, jumpscares, traps and
// trigger zones.
#pragma once

void RegisterEnemyModule();

// Registers the player's components: interaction, items, doors and locks, the numbered rig and
// the player's death.
#pragma once

void RegisterPlayerModule();

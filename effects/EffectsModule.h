// Registers the ambient effect components (flickering lamps, drifting and one-flash particles,
// a particle switch, rolling wheels, sliding objects) with the registry.
#pragma once

void RegisterEffectsModule();

// Registers the gameplay controller, the activity chain, the guidance trail and the scene event
// components (triggers, the shared action button, timers, panel and book helpers).
#pragma once

void RegisterGameplayModule();

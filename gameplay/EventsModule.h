// Registers the activity chain and the scene event components (triggers, the shared action
// button, timers, panel and book helpers) with the registry.
#pragma once

void RegisterEventsModule();

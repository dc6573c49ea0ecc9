// Registers the saved-progress components.
#pragma once

void RegisterProgressModule();

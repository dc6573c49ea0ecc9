#include "progress/ProgressModule.h"

#include "platform/core/Registry.h"
#include "progress/PlayerPrefsManager.h"
#include "progress/SaveManager.h"

void RegisterProgressModule() { vesper::RegisterTypes<PlayerPrefsManager, SaveManager>(); }

#include "progress/ProgressModule.h"

#include "platform/core/Registry.h"
#include "progress/PlayerPrefsManager.h"
#include "progress/SaveManager.h"

void RegisterProgressModule() {
  auto& r = vesper::Registry::Instance();
  r.Register<PlayerPrefsManager>("PlayerPrefsManager");
  r.Register<SaveManager>("SaveManager")
      .Property("Activity", static_cast<int (SaveManager::*)() const>(&SaveManager::Activity),
                static_cast<void (SaveManager::*)(int)>(&SaveManager::Activity))
      .Op("Init", &SaveManager::Init);
}

#include "progress/SaveManager.h"

#include "platform/core/Registry.h"
#include "platform/store/SettingsStore.h"

using vesper::SettingsStore;

vesper::Ref<SaveManager> SaveManager::_Instance;

void SaveManager::OnCreate() {
  // Registers only when no live instance exists; a destroyed one reads as none.
  if (!_Instance) _Instance = vesper::Ref<SaveManager>(this);
}

int SaveManager::Activity() const { return SettingsStore::Instance().GetInt("Activity"); }
void SaveManager::Activity(int value) { SettingsStore::Instance().SetInt("Activity", value); }
int SaveManager::Cash() const { return SettingsStore::Instance().GetInt("Cash"); }
void SaveManager::Cash(int value) {
  SettingsStore::Instance().SetInt("Cash", SettingsStore::Instance().GetInt("Cash") + value);
}

void SaveManager::Reflect(vesper::ComponentType& t) {
  t.Property("Activity", static_cast<int (SaveManager::*)() const>(&SaveManager::Activity),
             static_cast<void (SaveManager::*)(int)>(&SaveManager::Activity))
      .Op("Init", &SaveManager::Init);
}

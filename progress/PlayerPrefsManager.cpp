#include "progress/PlayerPrefsManager.h"

#include "platform/core/Registry.h"
#include "platform/store/SettingsStore.h"

using vesper::SettingsStore;

namespace {
int Read(const char* key) { return SettingsStore::Instance().GetInt(key); }
void Write(const char* key, int v) { SettingsStore::Instance().SetInt(key, v); }
}  // namespace

int PlayerPrefsManager::ModePref() { return Read("Mode"); }
void PlayerPrefsManager::ModePref(int v) { Write("Mode", v); }
int PlayerPrefsManager::UnlockedLevels_01() { return Read("UnlockedLevel01"); }
void PlayerPrefsManager::UnlockedLevels_01(int v) { Write("UnlockedLevel01", v); }
int PlayerPrefsManager::UnlockedLevels_02() { return Read("UnlockedLevel02"); }
void PlayerPrefsManager::UnlockedLevels_02(int v) { Write("UnlockedLevel02", v); }
int PlayerPrefsManager::CurrentActivity() { return Read("Activity"); }
void PlayerPrefsManager::CurrentActivity(int v) { Write("Activity", v); }
int PlayerPrefsManager::CurrentLevel_01() { return Read("CurrentLevel01"); }
void PlayerPrefsManager::CurrentLevel_01(int v) { Write("CurrentLevel01", v); }
int PlayerPrefsManager::CurrentLevel_02() { return Read("CurrentLevel02"); }
void PlayerPrefsManager::CurrentLevel_02(int v) { Write("CurrentLevel02", v); }

void PlayerPrefsManager::Reflect(vesper::ComponentType&) {}

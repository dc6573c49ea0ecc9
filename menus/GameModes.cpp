/*
 * Stores the chosen mode and the guidance-marker flag, then shows the loading panel and starts a
 * progress load of the next scene. Settings are written before the load starts, so the level
 * screen finds them in place.
 */
#include "menus/GameModes.h"

#include "menus/ProgressSceneLoad.h"
#include "platform/core/Registry.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Slider.h"
#include "progress/PlayerPrefsManager.h"

using namespace vesper;

void GameModes::Reflect(ComponentType& t) {
  t.Field("sliderBar", &GameModes::sliderBar)
      .Required()
      .Field("loading", &GameModes::loading)
      .Required()
      .Op("Back", &GameModes::Back)
      .Op("Play", &GameModes::Play)
      .Op("Mode", &GameModes::Mode);
}

// Shared by Back and Mode. A missing panel or slider does not stop the load: the panel is skipped
// and the slider reference is passed on as it is.
void GameModes::Load(const char* scene) {
  if (Require(loading, "loading")) loading->SetActive(true);
  Require(sliderBar, "sliderBar");
  StartProgressSceneLoad(*this, scene, sliderBar, 0.9f);
}

void GameModes::Back() { Load("MainMenu"); }

void GameModes::Play(int mode) {
  PlayerPrefsManager::ModePref(mode);
  if (mode != 0) {
    SettingsStore::Instance().SetInt("Mode", mode);
    // Other modes stop here with no scene change and "Trails" untouched; Mode is what writes that
    // flag and opens the level screen for them.
    return;
  }
  if (Require(loading, "loading")) loading->SetActive(true);
  SettingsStore::Instance().SetInt("Mode", 0);
  SettingsStore::Instance().SetInt("Trails", 1);
  Require(sliderBar, "sliderBar");
  StartProgressSceneLoad(*this, "LevelSelection", sliderBar, 0.9f);
}

void GameModes::Mode(int i) {
  // Mode(0) stores 1 and Mode(1) stores 0.
  SettingsStore::Instance().SetInt("Trails", i == 0 ? 1 : 0);
  Load("LevelSelection");
}

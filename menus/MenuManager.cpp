/*
 * Prepares the menu on its first frame and then answers its buttons and slider. The saved settings
 * are the only state it shares with other screens: the look sensitivity is read once into the
 * slider and written back by setSensitivity. Play shows the loading panel and hands over to
 * OneTimeSceneload, which picks the scene. Rating and privacy go through the advert facade when
 * there is one and otherwise leave just a log line.
 */
#include "menus/MenuManager.h"

#include "ads/Ads.h"
#include "menus/LookSensitivity.h"
#include "menus/SavedSetting.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Slider.h"

using namespace vesper;

void MenuManager::Reflect(ComponentType& t) {
  t.Field("loading", &MenuManager::loading)
      .Required()
      .Field("settingsPanel", &MenuManager::settingsPanel)
      .Field("SensitivitSlider", &MenuManager::SensitivitSlider)
      .Required()
      .Field("Environment", &MenuManager::Environment)
      .Required()
      .Op("play", &MenuManager::play)
      .Op("OneTimeSceneload", &MenuManager::OneTimeSceneload)
      .Op("setSensitivity", &MenuManager::setSensitivity)
      .Op("rateUs", &MenuManager::rateUs)
      .Op("Privacy_Policy", &MenuManager::Privacy_Policy)
      .Op("moreGames", &MenuManager::moreGames);
}

void MenuManager::OnFirstFrame() {
  SettingsStore::Instance().SetInt("Tutorial", 1);
  // The scale is the world's, not this menu's, so one set elsewhere would go on slowing or
  // stopping scaled time here.
  world().SetTimeScale(1);
  if (Require(Environment, "Environment")) Environment->SetActive(true);
  // The slider starts where the player left it; a damaged value shows the neutral setting and
  // stays stored until the player moves the slider.
  if (Require(SensitivitSlider, "SensitivitSlider")) {
    SavedFloat s = ReadSavedFloat("Sensitivity", LookSensitivity::kMin, LookSensitivity::kMax, 1);
    if (!s.usable)
      Log::Warning("MenuManager \"%s\": %s; the slider shows %g", object().Path().c_str(), s.problem.c_str(),
                   double(s.value));
    // Set without notifying: a change event wired to setSensitivity would at once write the
    // fallback 1 over a damaged stored value.
    SensitivitSlider->SetValueWithoutNotify(s.value);
  }
}

void MenuManager::play() {
  // The panel goes up before the load is asked for, so it can cover the wait. A missing panel does
  // not stop the load.
  if (Require(loading, "loading")) loading->SetActive(true);
  OneTimeSceneload();
}

void MenuManager::OneTimeSceneload() {
  auto& scenes = world().System<SceneManager>();
  if (SettingsStore::Instance().GetInt("Tutorial") != 0) {
    scenes.LoadScene("GameModes");
  } else {
    scenes.LoadScene("Tutorials");
    SettingsStore::Instance().SetInt("Tutorial", 1);
  }
}

void MenuManager::setSensitivity() {
  // Takes the value from the slider itself, so the operation needs no argument. No range check is
  // made here; the slider's own limits decide what is stored.
  if (Require(SensitivitSlider, "SensitivitSlider"))
    SettingsStore::Instance().SetFloat("Sensitivity", SensitivitSlider->value());
}

void MenuManager::rateUs() {
  if (Ads* ads = Ads::Calling.Get())
    ads->Show_Rating();
  else
    Log::Info("MenuManager: no advert facade; rating skipped");
}

void MenuManager::Privacy_Policy() {
  if (Ads* ads = Ads::Calling.Get())
    ads->ShowPrivacyDocument();
  else
    Log::Info("MenuManager: no advert facade; privacy document skipped");
}

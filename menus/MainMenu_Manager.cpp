/*
 * Runs the main menu: it brings the option labels in line with the current state on the first
 * frame, then handles the buttons. Sound and captions keep their state in different places: sound
 * is the audio system's pause flag, captions a stored setting. Each choice changes that state and
 * recolours its pair of labels. The language check shows the tutorial while the stored "Language"
 * is 0.
 */
#include "menus/MainMenu_Manager.h"

#include "menus/SavedSetting.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"

using namespace vesper;

void MainMenu_Manager::Reflect(ComponentType& t) {
  t.Field("sceneName", &MainMenu_Manager::sceneName)
      .Asset(AssetKind::Scene)
      .Field("ButtonSound", &MainMenu_Manager::ButtonSound)
      .Required()
      .Field("Inhouse", &MainMenu_Manager::Inhouse)
      .Field("Language_Panel", &MainMenu_Manager::Language_Panel)
      .Field("language_Tutorial", &MainMenu_Manager::language_Tutorial)
      .Required()
      .Field("Sound_btns", &MainMenu_Manager::Sound_btns)
      .Required()
      .Field("Caption_btns", &MainMenu_Manager::Caption_btns)
      .Field("Selected_color", &MainMenu_Manager::Selected_color)
      .Field("start_Event", &MainMenu_Manager::start_Event)
      .Field("Load", &MainMenu_Manager::Load)
      .Op("Sound_On", &MainMenu_Manager::Sound_On)
      .Op("Sound_OFF", &MainMenu_Manager::Sound_OFF)
      .Op("Captions_On", &MainMenu_Manager::Captions_On)
      .Op("Captions_OFF", &MainMenu_Manager::Captions_OFF)
      .Op("Check_Language", &MainMenu_Manager::Check_Language)
      .Op("Applied", &MainMenu_Manager::Applied)
      .Op("Show_Inhouse_Ads", &MainMenu_Manager::Show_Inhouse_Ads)
      .Op("Play", &MainMenu_Manager::Play)
      .Op("RateUs", &MainMenu_Manager::RateUs)
      .Op("MoreGames", &MainMenu_Manager::MoreGames)
      .Op("Privacy_policy", &MainMenu_Manager::Privacy_policy);
}

void MainMenu_Manager::OnFirstFrame() {
  // Runs before the checks below, so the labels show any sound or caption state these callbacks
  // change.
  start_Event.Invoke();
  Sound_Checker();
  // A damaged "Captions" is named once and shown as Off; it stays as stored until a choice is made.
  SavedInt captions = ReadSavedInt("Captions", 0, 1);
  if (!captions.usable) Log::Warning("MainMenu_Manager: %s; captions shown as Off", captions.problem.c_str());
  // Both tests are needed. ReadSavedInt can return a value pulled into range with usable false, so
  // a stored 5 may come back as 1 and would otherwise be shown as On.
  ColourCaptionLabels(captions.usable && captions.value == 1);
  Check_Language();
}

// Index 0 of the label pair is Off and index 1 is On; in Selected_color, 0 is the highlight and 1
// the plain colour. With captions on, the On label gets colour 0 and Off gets colour 1. Each label
// is coloured on its own, so one may be missing.
void MainMenu_Manager::ColourCaptionLabels(bool captionsOn) {
  // Scenes without the captions row leave both labels unset.
  Text* off = Caption_btns[0].Get();
  Text* on = Caption_btns[1].Get();
  if (off) off->color = captionsOn ? Selected_color[1] : Selected_color[0];
  if (on) on->color = captionsOn ? Selected_color[0] : Selected_color[1];
}

void MainMenu_Manager::Captions_On() {
  // SoundCaptions reads this key every frame, so the choice needs no further call to take effect.
  SettingsStore::Instance().SetInt("Captions", 1);
  ColourCaptionLabels(true);
}

void MainMenu_Manager::Captions_OFF() {
  SettingsStore::Instance().SetInt("Captions", 0);
  ColourCaptionLabels(false);
}

void MainMenu_Manager::ColourLabels(bool soundOn) {
  // The label of the current choice carries the highlight.
  Text* off = Sound_btns[0].Get();
  Text* on = Sound_btns[1].Get();
  // Unlike the captions row, this pair is required: if either label is missing, neither is
  // coloured. The literal false sends both cases down Require's missing-field path.
  if (!off || !on) {
    Require(false, "Sound_btns");
    return;
  }
  on->color = soundOn ? Selected_color[0] : Selected_color[1];
  off->color = soundOn ? Selected_color[1] : Selected_color[0];
}

void MainMenu_Manager::Sound_On() {
  // Nothing is stored here; the pause flag itself is the state that Sound_Checker reads back.
  AudioSystem::SetPaused(false);
  ColourLabels(true);
}

void MainMenu_Manager::Sound_OFF() {
  AudioSystem::SetPaused(true);
  ColourLabels(false);
}

// Inverted because the flag says paused while ColourLabels expects sound on: not paused highlights
// the On label.
void MainMenu_Manager::Sound_Checker() { ColourLabels(!AudioSystem::IsPaused()); }

void MainMenu_Manager::Check_Language() {
  if (SettingsStore::Instance().GetInt("Language") != 0) return;
  if (Require(language_Tutorial, "language_Tutorial")) language_Tutorial->SetActive(true);
  // The in-house advert object is switched off whenever the tutorial is put up.
  Show_Inhouse_Ads(false);
}

void MainMenu_Manager::Applied() {
  // Written before the check, which then returns at its first line and does not put the tutorial
  // up again.
  SettingsStore::Instance().SetInt("Language", 1);
  Check_Language();
}

void MainMenu_Manager::Show_Inhouse_Ads(bool isActive) {
  // Inhouse is optional, so an unset reference is passed over without a report.
  if (Inhouse) Inhouse->SetActive(isActive);
}

void MainMenu_Manager::Click() {
  if (Require(ButtonSound, "ButtonSound")) ButtonSound->Play();
}

void MainMenu_Manager::Play() {
  Click();
  StartStagedLoad(sceneName);
}

void MainMenu_Manager::RateUs() { Click(); }
void MainMenu_Manager::MoreGames() { Click(); }
void MainMenu_Manager::Privacy_policy() { Click(); }

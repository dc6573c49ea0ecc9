#include "menus/LevelSelection.h"

#include "ads/Ads.h"
#include "menus/ProgressSceneLoad.h"
#include "menus/SavedSetting.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "progress/PlayerPrefsManager.h"

using namespace vesper;

void LevelSelection::Reflect(ComponentType& t) {
  t.Field("levels", &LevelSelection::levels)
      .Field("loading", &LevelSelection::loading)
      .Required()
      .Field("sliderBar", &LevelSelection::sliderBar)
      .Required()
      .Field("playBtn", &LevelSelection::playBtn)
      .Field("Mode1", &LevelSelection::Mode1)
      .Required()
      .Field("Mode2", &LevelSelection::Mode2)
      .Required()
      .Field("Mode1Parent", &LevelSelection::Mode1Parent)
      .Required()
      .Field("Mode2Parent", &LevelSelection::Mode2Parent)
      .Required()
      .Field("_mode1", &LevelSelection::_mode1)
      .Field("_mode2", &LevelSelection::_mode2)
      .Field("popuPanel", &LevelSelection::popuPanel)
      .Required()
      .Field("VideoBtn", &LevelSelection::VideoBtn)
      .Field("VideoBtn1", &LevelSelection::VideoBtn1)
      .Op("unlocklevelCheck", &LevelSelection::unlocklevelCheck)
      .Op("LockedLevelVideoBtnFunc", &LevelSelection::LockedLevelVideoBtnFunc)
      .Op("Yes", &LevelSelection::Yes)
      .Op("No", &LevelSelection::No)
      .Op("PlayLvl", &LevelSelection::PlayLvl)
      .Op("Play", &LevelSelection::Play)
      .Op("Back", &LevelSelection::Back)
      .Op("BACk", &LevelSelection::BACk)
      .Op("Video", &LevelSelection::Video);
}

namespace {
Ads* Facade(const char* what) {
  Ads* ads = Ads::Calling.Get();
  if (!ads) Log::Info("LevelSelection: no advert facade; %s skipped", what);
  return ads;
}
}  // namespace

void LevelSelection::OnFirstFrame() {
  LvlSelectionSound = Ref<SoundSource>(GetComponent<SoundSource>());
  if (SoundSource* s = LvlSelectionSound.Get()) s->Play();
  unlocklevelCheck();
}

void LevelSelection::ShowMode(ObjectRef& buttons, std::vector<ObjectRef>& video, const char* key) {
  // The unlock index as the screen can show it: below 0 only the first level is open (as on a
  // fresh install), past 9 all are. The stored value is left alone.
  SavedInt u = ReadSavedInt(key, 0, 9);
  bool& reported = reportedUnlock_[key[14] == '2' ? 1 : 0];
  if (!u.usable && !reported) {
    reported = true;
    SettingsStore& store = SettingsStore::Instance();
    bool tooHigh = store.GetString(key, "\x01") == "\x01" && store.GetInt(key) > 9;
    // Past 9 is the usual "all open"; only values the unlock rules never write are named.
    if (!tooHigh)
      Log::Warning("LevelSelection \"%s\": %s; showing unlock index %d", object().Path().c_str(), u.problem.c_str(),
                   u.value);
  }
  if (Require(buttons, "Mode1/Mode2")) {
    Transform& list = buttons->transform();
    for (int i = 0; i <= u.value && i < list.childCount(); ++i)
      if (auto* b = list.GetChild(i)->object().GetComponent<Selectable>()) b->interactable(true);
  }
  for (ObjectRef& v : video)
    if (v) v->SetActive(false);
  if (u.value < 9 && u.value + 1 < int(video.size()) && video[u.value + 1]) video[u.value + 1]->SetActive(true);
}

void LevelSelection::unlocklevelCheck() {
  int m = PlayerPrefsManager::ModePref();
  Log::Info("Mode PRef is %d", m);
  if (m == 0) {
    if (Require(Mode1Parent, "Mode1Parent")) Mode1Parent->SetActive(true);
    if (Require(Mode2Parent, "Mode2Parent")) Mode2Parent->SetActive(false);
    ShowMode(Mode1, VideoBtn, "UnlockedLevel01");
  }
  if (PlayerPrefsManager::ModePref() == 1) {
    if (Require(Mode2Parent, "Mode2Parent")) Mode2Parent->SetActive(true);
    if (Require(Mode1Parent, "Mode1Parent")) Mode1Parent->SetActive(false);
    ShowMode(Mode2, VideoBtn1, "UnlockedLevel02");
  }
  if (m != 0 && m != 1 && !reportedMode_) {
    reportedMode_ = true;
    Log::Warning("LevelSelection \"%s\": saved \"Mode\" %d is neither 0 nor 1; choose a mode to open its levels",
                 object().Path().c_str(), m);
  }
}

void LevelSelection::LockedLevelVideoBtnFunc() {
  if (Ads* ads = Facade("custom banner")) ads->ShowCustomBanner();
  if (Require(popuPanel, "popuPanel")) popuPanel->SetActive(true);
}

void LevelSelection::Yes() {
  if (Ads* ads = Facade("custom banner")) ads->HideCustomBanner();
  // The level opens once the rewarded advert has been watched to its end, and not when it is
  // closed early or none could be shown. The mode is the one the dialog was offered in; the
  // unlock is written even if the screen has gone meanwhile (the viewer did watch).
  int m = SettingsStore::Instance().GetInt("Mode");
  Ref<LevelSelection> self(this);
  auto grant = [self, m] {
    UnlockNextLevel(m);
    if (LevelSelection* s = self.Get()) s->unlocklevelCheck();
  };
  if (Ads* ads = Facade("rewarded advert"))
    ads->ShowRewardedAd(grant);
  else
    grant();  // no advert layer at all (a screen started on its own): nothing to watch
  if (Require(popuPanel, "popuPanel")) popuPanel->SetActive(false);
}

void LevelSelection::UnlockNextLevel(int mode) {
  // It opens from the index the screen shows, so a damaged (negative or non-number) value still
  // opens the level the dialog offered. Any other mode unlocks nothing.
  if (mode != 0 && mode != 1) return;
  const char* key = mode == 0 ? "UnlockedLevel01" : "UnlockedLevel02";
  SavedInt u = ReadSavedInt(key, 0, INT32_MAX - 1);
  SettingsStore::Instance().SetInt(key, u.value + 1);
}

void LevelSelection::No() {
  if (Ads* ads = Facade("custom banner")) ads->HideCustomBanner();
  if (Require(popuPanel, "popuPanel")) popuPanel->SetActive(false);
}

void LevelSelection::PlayLvl(int lvl) {
  SettingsStore::Instance().SetInt("Activity", lvl);
  int m = PlayerPrefsManager::ModePref();
  // With a saved mode of 0 or 1 the buttons on screen pass that mode's indices. With any other
  // mode the index itself says which mode's level it is, so no negative level is stored.
  bool second = (m == 0 || m == 1) ? m != 0 : lvl >= kLevels;
  if (second)
    PlayerPrefsManager::CurrentLevel_02(lvl - kLevels);
  else
    PlayerPrefsManager::CurrentLevel_01(lvl);
  Play();
  if (Ads* ads = Facade("interstitial")) ads->ShowAds();
}

void LevelSelection::Play() {
  if (Require(loading, "loading")) loading->SetActive(true);
  Require(sliderBar, "sliderBar");
  StartProgressSceneLoad(*this, "GamePlay", sliderBar, 0.99f);
}

void LevelSelection::Back() {
  Log::Info("Click");
  if (Require(loading, "loading")) loading->SetActive(true);
  Require(sliderBar, "sliderBar");
  StartProgressSceneLoad(*this, "GameModes", sliderBar, 0.99f);
}

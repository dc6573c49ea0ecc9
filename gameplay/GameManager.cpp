#include "gameplay/GameManager.h"

#include <algorithm>
#include <climits>

#include "ads/Ads.h"
#include "cutscenes/TimelineManager.h"
#include "gameplay/ActivityManager.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/packages/FirstPersonController.h"
#include "platform/packages/NavigationMarkers.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progress/PlayerPrefsManager.h"
#include "progress/SaveManager.h"

using namespace vesper;

Ref<GameManager> GameManager::instance;

namespace {

constexpr float kFrozenTimeScale = 0.001f;
constexpr int kLastLevel = 9;
constexpr int kActivityCount = 20;
constexpr int kLevelsPerMode = 10;

// Saved values come from disk and may sit at the ends of the int range; one more never wraps.
int PlusOne(int v) { return v == INT_MAX ? v : v + 1; }

}  // namespace

// A reference the scene left empty is an authoring error: Require names it once in the log and
// the step is skipped, so a half-built level still runs instead of crashing.
void GameManager::Show(const ObjectRef& obj, bool on, const char* field) {
  if (Require(obj, field)) obj->SetActive(on);
}

// The three managers are scene objects like any other; a level without one says so and goes on
// with the rest of its start-up.
static void NoSaveManager(const GameManager& gm, const char* consequence) {
  Log::Error("GameManager \"%s\": the scene has no SaveManager; %s", gm.object().Path().c_str(), consequence);
}

static void NoManager(const GameManager& gm, const char* typeName) {
  Log::Error("GameManager \"%s\": the scene has no %s; its Init is skipped", gm.object().Path().c_str(), typeName);
}

template <typename Manager>
static void InitManager(Manager* manager, const GameManager& gm, const char* typeName) {
  if (manager)
    manager->Init();
  else
    NoManager(gm, typeName);
}

void GameManager::OnCreate() {
  instance = Ref<GameManager>(this);
  Show(Environment, true, "Environment");
}

void GameManager::OnFirstFrame() {
  SettingsStore::Instance().SetInt("CurrentActivity", 9);

  // Saved progress comes from disk, so it may hold what no level selection ever writes. Each
  // such value is named once here; the steps below quietly skip what it has no object for.
  const int savedMode = PlayerPrefsManager::ModePref();
  if (savedMode != 0 && savedMode != 1)
    Log::Warning(
        "GameManager: saved \"Mode\" %d is neither 0 nor 1; no trail is shown and levels will not unlock or advance",
        savedMode);
  RepairSavedActivity();

  SwitchMarkers(SettingsStore::Instance().GetInt("Trails") != 0);
  if (PlayerPrefsManager::ModePref() == 1) Show(trailBtn, true, "trailBtn");

  InitManager(SaveManager::Instance(), *this, "SaveManager");
  InitManager(ActivityManager::Instance(), *this, "ActivityManager");
  InitManager(TimelineManager::Instance(), *this, "TimelineManager");

  // Read again after the managers, as the switching table is applied after them.
  const int trails = SettingsStore::Instance().GetInt("Trails");
  const int mode = PlayerPrefsManager::ModePref();
  const int activity = PlayerPrefsManager::CurrentActivity();
  // The flag says a trail is on, so without a trail object the rest of the step is skipped too.
  if (trails == 1 && mode == 0 && ShowTrail(activity)) {
    TaskCompleted = true;
    Show(rewardedVid, false, "rewardedVid");
  }
  if (mode == 1 && trails == 0 && ShowTrail(activity)) {
    Show(trailBtn, false, "trailBtn");
    TaskCompleted = true;
    Show(rewardedVid, false, "rewardedVid");
  }
}

// The level is always playable: an "Activity" that no level of the saved mode has (another
// mode's, out of range) is replaced by the mode's current level, clamped to 0..9. With a mode
// that has no levels at all, any activity index 0..19 plays, and others are taken as in the
// first mode.
void GameManager::RepairSavedActivity() {
  const int activity = PlayerPrefsManager::CurrentActivity();
  const int mode = PlayerPrefsManager::ModePref();
  const bool knownMode = mode == 0 || mode == 1;
  const int first = knownMode ? mode * kLevelsPerMode : 0;
  const int last = knownMode ? first + kLevelsPerMode - 1 : kActivityCount - 1;
  if (activity >= first && activity <= last) return;
  const int levelMode = mode == 1 ? 1 : 0;
  const char* levelKey = levelMode == 1 ? "CurrentLevel02" : "CurrentLevel01";
  const int savedLevel = levelMode == 1 ? PlayerPrefsManager::CurrentLevel_02() : PlayerPrefsManager::CurrentLevel_01();
  const int level = std::clamp(savedLevel, 0, kLastLevel);
  const int repaired = level + kLevelsPerMode * levelMode;
  Log::Warning(
      "GameManager: saved \"Activity\" %d is no level of mode %d; playing activity %d (level %d from \"%s\" %d)",
      activity, mode, repaired, level, levelKey, savedLevel);
  PlayerPrefsManager::CurrentActivity(repaired);
  // The level played is the clamped one, so the next level follows it.
  if (level != savedLevel) {
    if (levelMode == 1)
      PlayerPrefsManager::CurrentLevel_02(level);
    else
      PlayerPrefsManager::CurrentLevel_01(level);
  }
}

void GameManager::OnFrame() {
  // Every way off the pause panel lifts the hold, also a binding that hides the panel itself.
  if (holding && !(pausePanel && pausePanel->activeInHierarchy())) HoldForPause(false);
  if (Device::internetReachability() == NetworkReachability::NotReachable) {
    ShowAlert(true);
    world().SetTimeScale(kFrozenTimeScale);
  } else {
    ShowAlert(false);
    world().SetTimeScale(1);
  }
}

void GameManager::OnDestroy() { HoldForPause(false); }

void GameManager::HoldForPause(bool on) {
  if (holding == on) return;
  holding = on;
  world().SetHeld(on);
}

bool GameManager::SceneAvailable(const char* sceneName) const {
  if (SceneManager::SceneExists(sceneName)) return true;
  Log::Error("GameManager \"%s\": there is no scene \"%s\" to load; staying in this one", object().Path().c_str(),
             sceneName);
  return false;
}

// Runs every frame; Require names a missing alert panel once, not sixty times a second.
void GameManager::ShowAlert(bool on) { Show(Alert, on, "Alert"); }

void GameManager::SwitchMarkers(bool on) {
  NavigationMarkers* markers = Require(Player, "Player") ? Player->GetComponent<NavigationMarkers>() : nullptr;
  if (Player && !markers)
    Log::Error("GameManager \"%s\": \"Player\" carries no NavigationMarkers", object().Path().c_str());
  SceneObject* canvas = Require(hudcanvas, "hudcanvas") ? &hudcanvas->object() : nullptr;
  if (on) {
    if (markers) markers->SetEnabled(true);
    if (canvas) canvas->SetActive(true);
  } else {
    if (canvas) canvas->SetActive(false);
    if (markers) markers->SetEnabled(false);
  }
}

bool GameManager::ShowTrail(int activity) {
  // An index outside 0 to 19 was reported at start-up; a missing entry for a real index is the
  // scene's fault and is named.
  if (activity < 0 || activity >= kActivityCount) return false;
  if (activity >= int(Trails.size()) || !Trails[size_t(activity)]) {
    Log::Error("GameManager \"%s\": \"Trails\" has no object for activity %d", object().Path().c_str(), activity);
    return false;
  }
  Trails[size_t(activity)]->SetActive(true);
  return true;
}

// --- Outcome of the level ---------------------------------------------------------------------

void GameManager::ActvityComplete() {
  ApplyUnlockRule();
  Show(winPanel, true, "winPanel");
}

void GameManager::GameOver() {
  Show(losePanel, true, "losePanel");
  Log::Info("gameOver");
}

void GameManager::SkipLevel() {
  Show(winPanel, true, "winPanel");
  world().SetTimeScale(1);
  ApplyUnlockRule();
}

void GameManager::SetMissionCompletionText(std::string CompletionText) {
  if (Require(MissionCompletedText, "MissionCompletedText")) MissionCompletedText->text = std::move(CompletionText);
}

void GameManager::SetMissionFailedText(std::string FailedText) {
  if (Require(MissionFailedText, "MissionFailedText")) MissionFailedText->text = std::move(FailedText);
}

void GameManager::ApplyUnlockRule() {
  const int mode = PlayerPrefsManager::ModePref();
  const int unlocked1 = PlayerPrefsManager::UnlockedLevels_01();
  if (mode == 0 && unlocked1 <= kLastLevel - 1 && unlocked1 == PlayerPrefsManager::CurrentLevel_01())
    PlayerPrefsManager::UnlockedLevels_01(unlocked1 + 1);
  const int unlocked2 = PlayerPrefsManager::UnlockedLevels_02();
  if (mode == 1 && unlocked2 <= kLastLevel - 1 && unlocked2 == PlayerPrefsManager::CurrentLevel_02())
    PlayerPrefsManager::UnlockedLevels_02(unlocked2 + 1);
}

void GameManager::AdvanceToNextLevel() {
  if (SaveManager* save = SaveManager::Instance())
    save->Activity(PlusOne(save->Activity()));
  else
    NoSaveManager(*this, "\"Activity\" is not advanced");
  const int mode = PlayerPrefsManager::ModePref();
  // Past the last level the game keeps going with any level, the same one included.
  // A level below 0 (never written by the game) counts as one before the first.
  auto nextLevel = [this](int current) {
    return current < kLastLevel ? std::max(current + 1, 0) : world().random().Range(0, kLastLevel + 1);
  };
  if (mode == 0) {
    const int level = nextLevel(PlayerPrefsManager::CurrentLevel_01());
    PlayerPrefsManager::CurrentLevel_01(level);
    PlayerPrefsManager::CurrentActivity(level);
  } else if (mode == 1) {
    const int level = nextLevel(PlayerPrefsManager::CurrentLevel_02());
    PlayerPrefsManager::CurrentLevel_02(level);
    PlayerPrefsManager::CurrentActivity(level + 10);
  }
}

// --- Leaving the level ------------------------------------------------------------------------

void GameManager::Next() {
  if (!SceneAvailable("GamePlay")) return;
  HoldForPause(false);
  world().SetTimeScale(1);
  Show(winPanel, false, "winPanel");
  AdvanceToNextLevel();
  StartLoading("GamePlay");
}

void GameManager::MyNext() {
  if (!SceneAvailable("GamePlay")) return;
  HoldForPause(false);
  world().SetTimeScale(1);
  Show(winPanel, false, "winPanel");
  AdvanceToNextLevel();
  RequestInterstitial();
  world().System<SceneManager>().LoadScene("GamePlay");
}

void GameManager::Restart() {
  if (!SceneAvailable("GamePlay")) return;
  HoldForPause(false);
  world().SetTimeScale(1);
  StartLoading("GamePlay");
}

void GameManager::MyRestart() {
  if (!SceneAvailable("GamePlay")) return;
  HoldForPause(false);
  Show(loading, true, "loading");
  world().System<SceneManager>().LoadScene("GamePlay");
  RequestInterstitial();
}

void GameManager::MainMenu() {
  if (!SceneAvailable("MainMenu")) return;
  HoldForPause(false);
  StartLoading("MainMenu");
}

void GameManager::MyMainMenu() {
  if (!SceneAvailable("MainMenu")) return;
  HoldForPause(false);
  Show(loading, true, "loading");
  world().System<SceneManager>().LoadScene("MainMenu");
  RequestInterstitial();
}

void GameManager::SceneChanger() {
  if (!SceneAvailable("GameModes")) return;
  HoldForPause(false);
  Show(loading, true, "loading");
  world().System<SceneManager>().LoadScene("GameModes");
}

void GameManager::Quit() { Device::Quit(); }

void GameManager::RequestInterstitial() {
  // The facade lives in the first scene and survives loads; a level started on its own (tools,
  // playtests) has none, and then there is simply no advert.
  if (Ads* ads = Ads::Calling.Get())
    ads->ShowAds();
  else
    Log::Info("GameManager: no advert facade; interstitial skipped");
}

bool GameManager::StartLoading(const std::string& sceneName) { return !StartRoutine(loadScene(sceneName)).IsNone(); }

Routine GameManager::loadScene(std::string sceneName) {
  world().SetTimeScale(1);
  Show(loading, true, "loading");
  sync = world().System<SceneManager>().LoadSceneAsync(sceneName);
  Require(sliderBar, "sliderBar");
  while (!sync->isDone) {
    // Looked up again each frame: the bar may go while the load runs (a load that never
    // completes waits here for good).
    if (Slider* bar = sliderBar.Get()) bar->value(std::clamp(sync->progress / 0.9f, 0.f, 1.f));
    co_await NextFrame{};
  }
}

// --- Panels -----------------------------------------------------------------------------------

void GameManager::PauseGame() {
  Show(pausePanel, true, "pausePanel");
  // Without a panel to come back from there is nothing to hold for.
  if (pausePanel) HoldForPause(true);
  RequestInterstitial();
}

void GameManager::ResumeGame() {
  HoldForPause(false);
  world().SetTimeScale(1);
  Show(Controls, true, "Controls");
  Show(pausePanel, false, "pausePanel");
}

void GameManager::DontSkip() {
  world().SetTimeScale(1);
  Show(Controls, true, "Controls");
  Show(SkipPanel, false, "SkipPanel");
}

void GameManager::DisableRewardedVideoPanel() {
  world().SetTimeScale(1);
  Show(Controls, true, "Controls");
  Show(AddsAvl, false, "AddsAvl");
}

void GameManager::DisableRewardedWarningPanel() {
  world().SetTimeScale(1);
  Show(Controls, true, "Controls");
  Show(warningPanel, false, "warningPanel");
}

void GameManager::TrailActivation() {
  // The request fails when the offer panel is missing or the level cannot be reloaded; the
  // player then gets the "not available" panel instead of a reload that would never come.
  world().SetTimeScale(1);
  const char* failure = nullptr;
  if (!warningPanel) {
    failure = "\"warningPanel\" is not set";
  } else {
    warningPanel->SetActive(false);
    SettingsStore::Instance().SetInt("Trails", 1);
    if (!SceneManager::SceneExists("GamePlay"))
      failure = "there is no scene \"GamePlay\" to reload";
    else if (!StartLoading("GamePlay"))
      failure = "the loading routine did not start";
  }
  if (!failure) return;
  Log::Warning("GameManager \"%s\": guidance request failed (%s); showing \"AddsAvl\"", object().Path().c_str(),
               failure);
  world().SetTimeScale(1);
  Show(AddsAvl, true, "AddsAvl");
  if (warningPanel) warningPanel->SetActive(false);
}

// --- Shared state -----------------------------------------------------------------------------

void GameManager::keyReset() { CurrentKey = nullptr; }

void GameManager::taskCompleted() { TaskCompleted = false; }

void GameManager::Activity_Check() {
  Log::Info("Actvity%d", PlayerPrefsManager::CurrentActivity());
  Log::Info("Actvity%d", PlayerPrefsManager::UnlockedLevels_01());
}

// --- Placement and spawning -------------------------------------------------------------------

void GameManager::SetBodyController(bool on) {
  if (!Require(Player, "Player")) return;
  if (auto* body = Player->GetComponent<FirstPersonController>())
    body->SetEnabled(on);
  else
    Log::Error("GameManager \"%s\": \"Player\" carries no FirstPersonController", object().Path().c_str());
}

void GameManager::SetPlayerPositionRotation(ObjectRef t) {
  if (!Require(Player, "Player")) return;
  if (!t) {
    Log::Error("GameManager \"%s\": SetPlayerPositionRotation needs a transform; the player stays",
               object().Path().c_str());
    return;
  }
  // Attached until `t` is about to be hidden or destroyed: the player then goes back to where
  // it was, so an activity that hides its placement point never hides or destroys the player.
  world().AttachUntilHidden(*Player, *t);
  Transform& body = Player->transform();
  body.SetLocalPosition({0, 0, 0});
  body.SetLocalEulerAngles({0, 0, 0});
  SetBodyController(false);
  Invoke("wait", 0.5f);
}

void GameManager::wait() { SetBodyController(true); }

void GameManager::Instantiator(ObjectRef NunPos) {
  if (!Require(Nun, "Nun")) return;
  if (!NunPos) {
    Log::Error("GameManager \"%s\": Instantiator needs a transform; no nun is spawned", object().Path().c_str());
    return;
  }
  SceneObject& copy = world().Instantiate(*Nun);
  copy.transform().SetPositionAndRotation(NunPos->transform().position(), Quat{});
}

// The references the controller uses are required: a level that leaves one unset fails
// validation, and at run time the step that needs it is skipped.
void GameManager::Reflect(ComponentType& t) {
  t.Field("Nun", &GameManager::Nun)
      .Required()
      .Field("Player", &GameManager::Player)
      .Required()
      .Field("PlayerRagdoll", &GameManager::PlayerRagdoll)
      .Field("Alert", &GameManager::Alert)
      .Required()
      .Field("Interactionbtn", &GameManager::Interactionbtn)
      .Field("Throwbtn", &GameManager::Throwbtn)
      .Field("UseBtn", &GameManager::UseBtn)
      .Field("MagicalSpell", &GameManager::MagicalSpell)
      .Field("actionBtn", &GameManager::actionBtn)
      .Field("pickBtn", &GameManager::pickBtn)
      .Field("throwBtn", &GameManager::throwBtn)
      .Field("attackBtn", &GameManager::attackBtn)
      .Field("openBtn", &GameManager::openBtn)
      .Field("closeBtn", &GameManager::closeBtn)
      .Field("Controls", &GameManager::Controls)
      .Required()
      .Field("winPanel", &GameManager::winPanel)
      .Required()
      .Field("losePanel", &GameManager::losePanel)
      .Required()
      .Field("pausePanel", &GameManager::pausePanel)
      .Required()
      .Field("SkipPanel", &GameManager::SkipPanel)
      .Required()
      .Field("skipBtn", &GameManager::skipBtn)
      .Field("next", &GameManager::next)
      .Field("loading", &GameManager::loading)
      .Required()
      .Field("playerHands", &GameManager::playerHands)
      .Field("infoText", &GameManager::infoText)
      .Field("currentDoor", &GameManager::currentDoor)
      .Field("MainCamera", &GameManager::MainCamera)
      .Field("sliderBar", &GameManager::sliderBar)
      .Required()
      .Field("timeLine", &GameManager::timeLine)
      .Field("Interacted", &GameManager::Interacted)
      .Field("warningText", &GameManager::warningText)
      .Field("blood_Image", &GameManager::blood_Image)
      .Field("MissionCompletedText", &GameManager::MissionCompletedText)
      .Required()
      .Field("MissionFailedText", &GameManager::MissionFailedText)
      .Required()
      .Field("CutBtn", &GameManager::CutBtn)
      .Field("ChainSawSlider", &GameManager::ChainSawSlider)
      .Field("maxdest", &GameManager::maxdest)
      .Field("dest", &GameManager::dest)
      .Field("throwsprite", &GameManager::throwsprite)
      .Field("shootsprite", &GameManager::shootsprite)
      .Field("MagicSpellSprite", &GameManager::MagicSpellSprite)
      .Field("Environment", &GameManager::Environment)
      .Required()
      .Field("Trails", &GameManager::Trails)
      .Field("arrow", &GameManager::arrow)
      .Field("rewardedVid", &GameManager::rewardedVid)
      .Required()
      .Field("ArrowBtn", &GameManager::ArrowBtn)
      .Field("AddsAvl", &GameManager::AddsAvl)
      .Required()
      .Field("warningPanel", &GameManager::warningPanel)
      .Required()
      .Field("TaskCompleted", &GameManager::TaskCompleted)
      .Field("NuneSlider", &GameManager::NuneSlider)
      .Field("trailBtn", &GameManager::trailBtn)
      .Required()
      .Field("hudcanvas", &GameManager::hudcanvas)
      .Required()
      .Op("ActvityComplete", &GameManager::ActvityComplete)
      .Op("GameOver", &GameManager::GameOver)
      .Op("SkipLevel", &GameManager::SkipLevel)
      .Op("SetMissionCompletionText", &GameManager::SetMissionCompletionText)
      .Op("SetMissionFailedText", &GameManager::SetMissionFailedText)
      .Op("Next", &GameManager::Next)
      .Op("MyNext", &GameManager::MyNext)
      .Op("Restart", &GameManager::Restart)
      .Op("MyRestart", &GameManager::MyRestart)
      .Op("MainMenu", &GameManager::MainMenu)
      .Op("MyMainMenu", &GameManager::MyMainMenu)
      .Op("SceneChanger", &GameManager::SceneChanger)
      .Op("Quit", &GameManager::Quit)
      .Op("PauseGame", &GameManager::PauseGame)
      .Op("ResumeGame", &GameManager::ResumeGame)
      .Op("DontSkip", &GameManager::DontSkip)
      .Op("DisableRewardedVideoPanel", &GameManager::DisableRewardedVideoPanel)
      .Op("DisableRewardedWarningPanel", &GameManager::DisableRewardedWarningPanel)
      .Op("TrailActivation", &GameManager::TrailActivation)
      .Op("keyReset", &GameManager::keyReset)
      .Op("taskCompleted", &GameManager::taskCompleted)
      .Op("TaskCompletionInquiry", &GameManager::TaskCompletionInquiry)
      .Op("Activity_Check", &GameManager::Activity_Check)
      .Op("SetPlayerPositionRotation", &GameManager::SetPlayerPositionRotation)
      .Op("wait", &GameManager::wait)
      .Op("Instantiator", &GameManager::Instantiator);
}

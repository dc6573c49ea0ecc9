#include "gameplay/GameManager.h"

#include <algorithm>

#include "ads/Ads.h"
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

// The activity and cutscene managers are written alongside this controller; until their
// headers are in the tree the start-up reaches them by registered name.
#if __has_include("gameplay/ActivityManager.h")
#include "gameplay/ActivityManager.h"
#define VESPER_HAS_ACTIVITY_MANAGER 1
#endif
#if __has_include("cutscenes/TimelineManager.h")
#include "cutscenes/TimelineManager.h"
#define VESPER_HAS_TIMELINE_MANAGER 1
#endif

using namespace vesper;

Ref<GameManager> GameManager::instance;

namespace {

constexpr float kFrozenTimeScale = 0.001f;
constexpr int kLastLevel = 9;
constexpr int kActivityCount = 20;

void Show(const ObjectRef& obj, bool on) { obj->SetActive(on); }

[[maybe_unused]] void InitByName(World& world, const char* typeName) {
  for (Component* c : world.ComponentsInOrder())
    if (c->typeName() == typeName) {
      Registry::Call(*c, "Init", {});
      return;
    }
}

}  // namespace

void GameManager::OnCreate() {
  instance = Ref<GameManager>(this);
  Show(Environment, true);
}

void GameManager::OnFirstFrame() {
  SettingsStore::Instance().SetInt("CurrentActivity", 9);

  const int trails = SettingsStore::Instance().GetInt("Trails");
  const int mode = PlayerPrefsManager::ModePref();
  const int activity = PlayerPrefsManager::CurrentActivity();

  // Saved progress comes from disk, so it may hold what no level selection ever writes. Say so
  // once here; the managers below skip what they have no object for.
  if (activity < 0 || activity >= kActivityCount)
    Log::Warning("GameManager: saved \"Activity\" %d is not an activity index (0 to 19); no activity is shown",
                 activity);
  if (mode != 0 && mode != 1)
    Log::Warning("GameManager: saved \"Mode\" %d is neither 0 nor 1; levels will not unlock or advance", mode);

  SwitchMarkers(trails != 0);
  if (mode == 1) Show(trailBtn, true);

  SaveManager::Instance()->Init();
#ifdef VESPER_HAS_ACTIVITY_MANAGER
  ActivityManager::Instance()->Init();
#else
  InitByName(world(), "ActivityManager");
#endif
#ifdef VESPER_HAS_TIMELINE_MANAGER
  TimelineManager::Instance()->Init();
#else
  InitByName(world(), "TimelineManager");
#endif

  if (trails == 1 && mode == 0) {
    ShowTrail(activity);
    TaskCompleted = true;
    Show(rewardedVid, false);
  }
  if (mode == 1 && trails == 0) {
    ShowTrail(activity);
    Show(trailBtn, false);
    TaskCompleted = true;
    Show(rewardedVid, false);
  }
}

void GameManager::OnFrame() {
  if (Device::internetReachability() == NetworkReachability::NotReachable) {
    Show(Alert, true);
    world().SetTimeScale(kFrozenTimeScale);
  } else {
    Show(Alert, false);
    world().SetTimeScale(1);
  }
}

void GameManager::SwitchMarkers(bool on) {
  auto* markers = Player->GetComponent<NavigationMarkers>();
  if (on) {
    markers->SetEnabled(true);
    hudcanvas->object().SetActive(true);
  } else {
    hudcanvas->object().SetActive(false);
    markers->SetEnabled(false);
  }
}

void GameManager::ShowTrail(int activity) {
  // An index without a trail object was reported at start-up; there is nothing to show.
  if (activity < 0 || activity >= int(Trails.size())) return;
  Show(Trails[size_t(activity)], true);
}

// --- Outcome of the level ---------------------------------------------------------------------

void GameManager::ActvityComplete() {
  ApplyUnlockRule();
  Show(winPanel, true);
}

void GameManager::GameOver() {
  Show(losePanel, true);
  Log::Info("gameOver");
}

void GameManager::SkipLevel() {
  Show(winPanel, true);
  world().SetTimeScale(1);
  ApplyUnlockRule();
}

void GameManager::SetMissionCompletionText(std::string CompletionText) {
  MissionCompletedText->text = std::move(CompletionText);
}

void GameManager::SetMissionFailedText(std::string FailedText) { MissionFailedText->text = std::move(FailedText); }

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
  SaveManager* save = SaveManager::Instance();
  save->Activity(save->Activity() + 1);
  const int mode = PlayerPrefsManager::ModePref();
  // Past the last level the game keeps going with any level, the same one included.
  auto nextLevel = [this](int current) {
    return current < kLastLevel ? current + 1 : world().random().Range(0, kLastLevel + 1);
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
  world().SetTimeScale(1);
  Show(winPanel, false);
  AdvanceToNextLevel();
  StartLoading("GamePlay");
}

void GameManager::MyNext() {
  world().SetTimeScale(1);
  Show(winPanel, false);
  AdvanceToNextLevel();
  RequestInterstitial();
  world().System<SceneManager>().LoadScene("GamePlay");
}

void GameManager::Restart() {
  world().SetTimeScale(1);
  StartLoading("GamePlay");
}

void GameManager::MyRestart() {
  Show(loading, true);
  world().System<SceneManager>().LoadScene("GamePlay");
  RequestInterstitial();
}

void GameManager::MainMenu() { StartLoading("MainMenu"); }

void GameManager::MyMainMenu() {
  Show(loading, true);
  world().System<SceneManager>().LoadScene("MainMenu");
  RequestInterstitial();
}

void GameManager::SceneChanger() {
  Show(loading, true);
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

void GameManager::StartLoading(const std::string& sceneName) { StartRoutine(loadScene(sceneName)); }

Routine GameManager::loadScene(std::string sceneName) {
  world().SetTimeScale(1);
  Show(loading, true);
  sync = world().System<SceneManager>().LoadSceneAsync(sceneName);
  while (!sync->isDone) {
    sliderBar->value(std::clamp(sync->progress / 0.9f, 0.f, 1.f));
    co_await NextFrame{};
  }
}

// --- Panels -----------------------------------------------------------------------------------

void GameManager::PauseGame() {
  Show(pausePanel, true);
  RequestInterstitial();
}

void GameManager::ResumeGame() {
  world().SetTimeScale(1);
  Show(Controls, true);
  Show(pausePanel, false);
}

void GameManager::DontSkip() {
  world().SetTimeScale(1);
  Show(Controls, true);
  Show(SkipPanel, false);
}

void GameManager::DisableRewardedVideoPanel() {
  world().SetTimeScale(1);
  Show(Controls, true);
  Show(AddsAvl, false);
}

void GameManager::DisableRewardedWarningPanel() {
  world().SetTimeScale(1);
  Show(Controls, true);
  Show(warningPanel, false);
}

void GameManager::TrailActivation() {
  // The request fails when the offer panel is missing or the level cannot be reloaded; the
  // player then gets the "not available" panel instead of a reload that would never come.
  world().SetTimeScale(1);
  bool ok = bool(warningPanel);
  if (ok) {
    Show(warningPanel, false);
    SettingsStore::Instance().SetInt("Trails", 1);
    ok = SceneManager::SceneExists("GamePlay");
  }
  if (ok) {
    StartLoading("GamePlay");
    return;
  }
  Log::Warning("GameManager: guidance request failed; showing the unavailable panel");
  world().SetTimeScale(1);
  if (AddsAvl) Show(AddsAvl, true);
  if (warningPanel) Show(warningPanel, false);
}

// --- Shared state -----------------------------------------------------------------------------

void GameManager::keyReset() { CurrentKey = nullptr; }

void GameManager::taskCompleted() { TaskCompleted = false; }

void GameManager::Activity_Check() {
  Log::Info("Actvity%d", PlayerPrefsManager::CurrentActivity());
  Log::Info("Actvity%d", PlayerPrefsManager::UnlockedLevels_01());
}

// --- Placement and spawning -------------------------------------------------------------------

void GameManager::SetBodyController(bool on) { Player->GetComponent<FirstPersonController>()->SetEnabled(on); }

void GameManager::SetPlayerPositionRotation(ObjectRef t) {
  Transform& body = Player->transform();
  body.SetParent(&t->transform());
  body.SetLocalPosition({0, 0, 0});
  body.SetLocalEulerAngles({0, 0, 0});
  SetBodyController(false);
  Invoke("wait", 0.5f);
}

void GameManager::wait() { SetBodyController(true); }

void GameManager::Instantiator(ObjectRef NunPos) {
  SceneObject& copy = world().Instantiate(*Nun);
  copy.transform().SetPositionAndRotation(NunPos->transform().position(), Quat{});
}

// --- Registration -----------------------------------------------------------------------------

void RegisterGameplayController() {
  auto& t = Registry::Instance().Register<GameManager>("GameManager");
  t.Field("Nun", &GameManager::Nun)
      .Field("Player", &GameManager::Player)
      .Field("PlayerRagdoll", &GameManager::PlayerRagdoll)
      .Field("Alert", &GameManager::Alert)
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
      .Field("winPanel", &GameManager::winPanel)
      .Field("losePanel", &GameManager::losePanel)
      .Field("pausePanel", &GameManager::pausePanel)
      .Field("SkipPanel", &GameManager::SkipPanel)
      .Field("skipBtn", &GameManager::skipBtn)
      .Field("next", &GameManager::next)
      .Field("loading", &GameManager::loading)
      .Field("playerHands", &GameManager::playerHands)
      .Field("infoText", &GameManager::infoText)
      .Field("currentDoor", &GameManager::currentDoor)
      .Field("MainCamera", &GameManager::MainCamera)
      .Field("sliderBar", &GameManager::sliderBar)
      .Field("timeLine", &GameManager::timeLine)
      .Field("Interacted", &GameManager::Interacted)
      .Field("warningText", &GameManager::warningText)
      .Field("blood_Image", &GameManager::blood_Image)
      .Field("MissionCompletedText", &GameManager::MissionCompletedText)
      .Field("MissionFailedText", &GameManager::MissionFailedText)
      .Field("CutBtn", &GameManager::CutBtn)
      .Field("ChainSawSlider", &GameManager::ChainSawSlider)
      .Field("maxdest", &GameManager::maxdest)
      .Field("dest", &GameManager::dest)
      .Field("throwsprite", &GameManager::throwsprite)
      .Field("shootsprite", &GameManager::shootsprite)
      .Field("MagicSpellSprite", &GameManager::MagicSpellSprite)
      .Field("Environment", &GameManager::Environment)
      .Field("Trails", &GameManager::Trails)
      .Field("arrow", &GameManager::arrow)
      .Field("rewardedVid", &GameManager::rewardedVid)
      .Field("ArrowBtn", &GameManager::ArrowBtn)
      .Field("AddsAvl", &GameManager::AddsAvl)
      .Field("warningPanel", &GameManager::warningPanel)
      .Field("TaskCompleted", &GameManager::TaskCompleted)
      .Field("NuneSlider", &GameManager::NuneSlider)
      .Field("trailBtn", &GameManager::trailBtn)
      .Field("hudcanvas", &GameManager::hudcanvas);
  t.Op("ActvityComplete", &GameManager::ActvityComplete)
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

// The gameplay controller's progress arithmetic (unlocking, advancing, the random level after
// the last one), the network freeze, the timed hand-back of the body controller, spawning, and
// the guidance request with and without a level to reload.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "ads/Ads.h"
#include "gameplay/GameManager.h"
#include "gameplay/OnPanelActive.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/packages/FirstPersonController.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "progress/PlayerPrefsManager.h"
#include "progress/SaveManager.h"

using namespace vesper;

namespace {

SettingsStore& Store() { return SettingsStore::Instance(); }

// A controller with just the references these operations touch. Its component is disabled, so
// no start-up runs: each test calls the operations itself, as buttons would.
class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Store().OpenInMemory();
    Log::SetStderr(false);
    Log::Clear();
    // One folder per process and test: ctest runs tests side by side, and a shared folder let one
    // test's tear-down delete the level another was reloading.
    scenes = std::filesystem::temp_directory_path() / ("vesper-gm-test-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(scenes);
    std::filesystem::create_directories(scenes);
    SceneManager::SetSceneFolder(scenes.string());

    world.BeginBuild();  // references are in place before creation, as a scene load has them
    world.CreateObject("Save").AddComponent<SaveManager>();
    SceneObject& gmObj = world.CreateObject("GameManager");
    gm = &gmObj.AddComponent<GameManager>();
    gm->winPanel = Panel("WinPanel");
    gm->losePanel = Panel("LosePanel");
    gm->loading = Panel("Loading");
    gm->warningPanel = Panel("Offer", true);
    gm->AddsAvl = Panel("Failed");
    gm->Alert = Panel("Alert");
    gm->sliderBar = &world.CreateObject("Bar").AddComponent<Slider>();
    SceneObject& player = world.CreateObject("Player");
    player.AddComponent<FirstPersonController>();
    gm->Player = &player;
    gm->Environment = &world.CreateObject("Environment");
    world.EndBuild();
    gm->SetEnabled(false);
  }
  void TearDown() override {
    Device::SetNetworkOverride(std::nullopt);
    std::filesystem::remove_all(scenes);
    SceneManager::SetSceneFolder("");
    Log::SetStderr(true);
  }

  ObjectRef Panel(const char* name, bool shown = false) {
    SceneObject& o = world.CreateObject(name);
    o.SetActive(shown);
    return &o;
  }
  void Frames(int n, float dt = 1.f / 60) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  // A "GamePlay" that exists but never loads: the leaving operations go ahead (a missing scene is
  // refused before they change anything) while the current scene stays in place.
  void LevelThatNeverLoads() { std::ofstream(scenes / "GamePlay.json") << "{"; }
  static bool Logged(const std::string& text) {
    for (const LogLine& l : Log::Lines())
      if (l.text == text) return true;
    return false;
  }

  World world;
  GameManager* gm = nullptr;
  std::filesystem::path scenes;
};

TEST_F(GameManagerTest, WinningUnlocksOnlyTheHighestLevelOfTheCurrentMode) {
  struct Row {
    const char* label;
    int mode, current1, unlocked1, current2, unlocked2;
    int want1, want2;
  };
  const Row rows[] = {
      {"first mode, newest level", 0, 4, 4, 0, 0, 5, 0},
      {"first mode, replaying an older level", 0, 2, 6, 0, 0, 6, 0},
      {"first mode, second to last", 0, 8, 8, 0, 0, 9, 0},
      {"first mode, last level", 0, 9, 9, 0, 0, 9, 0},
      {"second mode, newest level", 1, 4, 4, 3, 3, 4, 4},
      {"second mode, last level", 1, 0, 0, 9, 9, 0, 9},
      {"second mode, replaying an older level", 1, 0, 0, 2, 6, 0, 6},
      {"unknown mode", 2, 4, 4, 4, 4, 4, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    PlayerPrefsManager::ModePref(r.mode);
    PlayerPrefsManager::CurrentLevel_01(r.current1);
    PlayerPrefsManager::UnlockedLevels_01(r.unlocked1);
    PlayerPrefsManager::CurrentLevel_02(r.current2);
    PlayerPrefsManager::UnlockedLevels_02(r.unlocked2);
    gm->winPanel->SetActive(false);
    gm->ActvityComplete();
    EXPECT_EQ(PlayerPrefsManager::UnlockedLevels_01(), r.want1);
    EXPECT_EQ(PlayerPrefsManager::UnlockedLevels_02(), r.want2);
    EXPECT_TRUE(gm->winPanel->activeSelf());
  }
}

TEST_F(GameManagerTest, SkippingWinsWithTheSameRuleAndRestoresTime) {
  PlayerPrefsManager::CurrentLevel_01(3);
  PlayerPrefsManager::UnlockedLevels_01(3);
  world.SetTimeScale(0.001f);
  gm->SkipLevel();
  EXPECT_TRUE(gm->winPanel->activeSelf());
  EXPECT_EQ(world.timeScale(), 1);
  EXPECT_EQ(PlayerPrefsManager::UnlockedLevels_01(), 4);
}

TEST_F(GameManagerTest, NextLevelAdvancesTheCurrentModeAndTheActivity) {
  struct Row {
    const char* label;
    int mode, current1, current2, activity;
    int want1, want2, wantActivity;
  };
  const Row rows[] = {
      {"first mode", 0, 4, 0, 4, 5, 0, 5},
      {"second mode", 1, 0, 2, 12, 0, 3, 13},
      {"unknown mode keeps only the activity step", 2, 4, 2, 7, 4, 2, 8},
  };
  LevelThatNeverLoads();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    PlayerPrefsManager::ModePref(r.mode);
    PlayerPrefsManager::CurrentLevel_01(r.current1);
    PlayerPrefsManager::CurrentLevel_02(r.current2);
    PlayerPrefsManager::CurrentActivity(r.activity);
    gm->winPanel->SetActive(true);
    world.SetTimeScale(0.001f);
    Log::Clear();
    gm->MyNext();
    EXPECT_EQ(PlayerPrefsManager::CurrentLevel_01(), r.want1);
    EXPECT_EQ(PlayerPrefsManager::CurrentLevel_02(), r.want2);
    EXPECT_EQ(PlayerPrefsManager::CurrentActivity(), r.wantActivity);
    EXPECT_FALSE(gm->winPanel->activeSelf());
    EXPECT_EQ(world.timeScale(), 1);
    // Started on its own, the level has no advert facade to ask.
    EXPECT_TRUE(Logged("GameManager: no advert facade; interstitial skipped"));
  }
}

TEST_F(GameManagerTest, ProgressAtTheEndsOfTheIntRangeAdvancesToALevelThatExists) {
  struct Row {
    const char* label;
    int mode, current1, current2, activity;
    int want1, want2, wantActivity;  // -1: any level 0..9 (the random level after the last)
  };
  const Row rows[] = {
      {"activity at the limit, first mode", 0, 3, 0, INT_MAX, 4, 0, 4},
      {"activity at the limit, unknown mode", 2, 3, 0, INT_MAX, 3, 0, INT_MAX},
      {"level below zero", 0, -2, 0, 0, 0, 0, 0},
      {"lowest level there is", 0, INT_MIN, 0, 0, 0, 0, 0},
      {"second mode, level below zero", 1, 0, -5, 3, 0, 0, 10},
      {"level at the limit", 0, INT_MAX, 0, INT_MAX, -1, 0, -1},
  };
  LevelThatNeverLoads();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    PlayerPrefsManager::ModePref(r.mode);
    PlayerPrefsManager::CurrentLevel_01(r.current1);
    PlayerPrefsManager::CurrentLevel_02(r.current2);
    PlayerPrefsManager::CurrentActivity(r.activity);
    gm->MyNext();
    const int level1 = PlayerPrefsManager::CurrentLevel_01();
    if (r.want1 >= 0) {
      EXPECT_EQ(level1, r.want1);
      EXPECT_EQ(PlayerPrefsManager::CurrentActivity(), r.wantActivity);
    } else {
      EXPECT_GE(level1, 0);
      EXPECT_LE(level1, 9);
      EXPECT_EQ(PlayerPrefsManager::CurrentActivity(), level1);
    }
    EXPECT_EQ(PlayerPrefsManager::CurrentLevel_02(), r.want2);
  }
}

TEST_F(GameManagerTest, ASavedActivityNoLevelOfTheModeHasIsTakenFromTheModesLevel) {
  struct Row {
    const char* label;
    int mode, current1, current2, activity;
    int wantActivity;
    bool logged;
  };
  const Row rows[] = {
      {"a level of the mode", 0, 5, 0, 5, 5, false},
      {"the second mode's activity in the first mode", 0, 3, 0, 15, 3, true},
      {"the first mode's activity in the second mode", 1, 0, 7, 4, 17, true},
      {"below zero, level past the last", 0, 12, 0, -1, 9, true},
      {"far out, level below zero", 1, 0, -3, 99, 10, true},
      {"unknown mode, an activity that exists", 2, 4, 0, 14, 14, false},
      {"unknown mode, no such activity", 2, 4, 0, 25, 4, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    PlayerPrefsManager::ModePref(r.mode);
    PlayerPrefsManager::CurrentLevel_01(r.current1);
    PlayerPrefsManager::CurrentLevel_02(r.current2);
    PlayerPrefsManager::CurrentActivity(r.activity);
    Log::Clear();
    gm->OnFirstFrame();
    EXPECT_EQ(PlayerPrefsManager::CurrentActivity(), r.wantActivity);
    int lines = 0;
    for (const LogLine& l : Log::Lines()) lines += l.text.find("saved \"Activity\"") != std::string::npos;
    EXPECT_EQ(lines, r.logged ? 1 : 0);
  }
  EXPECT_TRUE(Logged(
      "GameManager: saved \"Activity\" 25 is no level of mode 2; playing activity 4 (level 4 from \"CurrentLevel01\" "
      "4)"));
}

TEST_F(GameManagerTest, AfterTheLastLevelAnyLevelMayFollow) {
  LevelThatNeverLoads();
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    PlayerPrefsManager::ModePref(mode);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
      if (mode == 0)
        PlayerPrefsManager::CurrentLevel_01(9);
      else
        PlayerPrefsManager::CurrentLevel_02(9);
      gm->MyNext();
      int level = mode == 0 ? PlayerPrefsManager::CurrentLevel_01() : PlayerPrefsManager::CurrentLevel_02();
      ASSERT_GE(level, 0);
      ASSERT_LE(level, 9);
      ASSERT_EQ(PlayerPrefsManager::CurrentActivity(), level + 10 * mode);
      seen.insert(level);
    }
    EXPECT_EQ(seen.size(), 10u);  // every level, the last one included
  }
}

TEST_F(GameManagerTest, AnAdvertFacadeIsAskedWhenOneExists) {
  LevelThatNeverLoads();
  world.CreateObject("Ads").AddComponent<Ads>();
  gm->MyRestart();
  EXPECT_TRUE(gm->loading->activeSelf());
  EXPECT_TRUE(Logged("Ads: interstitial requested"));
  EXPECT_FALSE(Logged("GameManager: no advert facade; interstitial skipped"));
}

TEST_F(GameManagerTest, NetworkLossFreezesTimeUntilTheNextOnlineFrame) {
  Device::SetNetworkOverride(false);
  gm->OnFrame();
  EXPECT_TRUE(gm->Alert->activeSelf());
  EXPECT_FLOAT_EQ(world.timeScale(), 0.001f);
  gm->OnFrame();  // the freeze lasts while offline
  EXPECT_FLOAT_EQ(world.timeScale(), 0.001f);

  Device::SetNetworkOverride(true);
  gm->OnFrame();
  EXPECT_FALSE(gm->Alert->activeSelf());
  EXPECT_EQ(world.timeScale(), 1);

  world.SetTimeScale(0.001f);  // a panel stopping time while online
  gm->OnFrame();
  EXPECT_EQ(world.timeScale(), 1);
}

TEST_F(GameManagerTest, APanelsSlowDownLastsUntilTheControllersNextFrame) {
  // Real frames: the panel acts between two frames, as a tapped button or a shown panel does.
  auto& panel = world.CreateObject("PausePanel").AddComponent<OnPanelActive>();
  gm->SetEnabled(true);
  Frames(2);
  panel.StopTime();
  EXPECT_FLOAT_EQ(world.timeScale(), 0.001f);
  Frames(1);
  EXPECT_EQ(world.timeScale(), 1);

  // Offline, the freeze is the controller's own and holds frame after frame.
  Device::SetNetworkOverride(false);
  Frames(30);
  EXPECT_FLOAT_EQ(world.timeScale(), 0.001f);
  EXPECT_TRUE(gm->Alert->activeSelf());
  Device::SetNetworkOverride(true);
  Frames(1);
  EXPECT_EQ(world.timeScale(), 1);
  EXPECT_FALSE(gm->Alert->activeSelf());
}

TEST_F(GameManagerTest, ThePauseHoldEndsWithThePanelHoweverItGoes) {
  gm->pausePanel = Panel("PausePanel");
  gm->Controls = Panel("Controls", true);
  gm->SetEnabled(true);
  Frames(2);
  gm->PauseGame();
  EXPECT_TRUE(world.held());
  Frames(3);  // the network check sets the time scale; the hold stays
  EXPECT_TRUE(world.held());
  EXPECT_EQ(world.timeScale(), 1);
  gm->ResumeGame();
  EXPECT_FALSE(world.held());

  // A binding that hides the panel itself: lifted on the controller's next frame.
  gm->PauseGame();
  gm->pausePanel->SetActive(false);
  Frames(1);
  EXPECT_FALSE(world.held());

  // A missing scene keeps the player on the panel, and so the hold; a controller that goes
  // (the scene is replaced) takes its hold with it.
  gm->PauseGame();
  gm->MainMenu();
  EXPECT_TRUE(gm->pausePanel->activeSelf());
  EXPECT_TRUE(world.held());
  world.Destroy(gm->object());
  Frames(1);
  EXPECT_FALSE(world.held());
}

TEST_F(GameManagerTest, PlacingThePlayerHoldsTheControllerForHalfAScaledSecond) {
  SceneObject& spot = world.CreateObject("Spot");
  spot.transform().SetPosition({4, 1, 2});
  spot.transform().SetEulerAngles({0, 90, 0});
  auto* body = gm->Player->GetComponent<FirstPersonController>();
  gm->Player->transform().SetPosition({-3, 0, 0});

  world.SetTimeScale(0.001f);
  gm->SetPlayerPositionRotation(&spot);
  EXPECT_EQ(gm->Player->transform().parent(), &spot.transform());
  EXPECT_NEAR(gm->Player->transform().position().x, 4, 1e-5);
  EXPECT_NEAR(gm->Player->transform().eulerAngles().y, 90, 1e-3);
  EXPECT_FALSE(body->enabled());

  Frames(499, 1.f);  // 499 s of real time are 0.499 s of game time
  EXPECT_FALSE(body->enabled());
  Frames(2, 1.f);
  EXPECT_TRUE(body->enabled());
}

TEST_F(GameManagerTest, SpawnedNunStandsAtThePointUnrotatedAndUnparented) {
  SceneObject& nun = world.CreateObject("Nun");
  nun.transform().SetEulerAngles({0, 45, 0});
  gm->Nun = &nun;
  SceneObject& parent = world.CreateObject("Cellar");
  SceneObject& spot = world.CreateObject("Spot", &parent.transform());
  parent.transform().SetPosition({1, -3, 2});
  spot.transform().SetLocalPosition({2, 0, 0});
  spot.transform().SetEulerAngles({0, 120, 0});

  gm->Instantiator(&spot);
  std::vector<SceneObject*> nuns;
  world.ForEachObject([&](SceneObject& o) {
    if (o.name().rfind("Nun", 0) == 0 && &o != &nun) nuns.push_back(&o);
    return true;
  });
  ASSERT_EQ(nuns.size(), 1u);
  EXPECT_EQ(nuns[0]->transform().parent(), nullptr);
  Vec3 p = nuns[0]->transform().position();
  EXPECT_NEAR(p.x, 3, 1e-5);
  EXPECT_NEAR(p.y, -3, 1e-5);
  EXPECT_NEAR(p.z, 2, 1e-5);
  EXPECT_NEAR(nuns[0]->transform().rotation().w, 1, 1e-6);
}

TEST_F(GameManagerTest, GuidanceRequestReloadsTheLevelThroughTheLoadingBar) {
  std::ofstream(scenes / "GamePlay.json") << R"({"objects": [{"name": "Reloaded"}]})";
  world.SetTimeScale(0.001f);
  gm->TrailActivation();
  EXPECT_EQ(world.timeScale(), 1);
  EXPECT_FALSE(gm->warningPanel->activeSelf());
  EXPECT_TRUE(gm->loading->activeSelf());
  EXPECT_EQ(Store().GetInt("Trails"), 1);
  ASSERT_TRUE(gm->loadOperation());
  auto op = gm->loadOperation();
  Ref<Slider> bar = gm->sliderBar;
  float last = 0;
  for (int i = 0; i < 600 && !world.FindObject("Reloaded"); ++i) {
    if (bar) {
      EXPECT_GE(bar->value(), last);
      last = bar->value();
    }
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the file is parsed on a worker
  }
  EXPECT_TRUE(world.FindObject("Reloaded"));
  EXPECT_TRUE(op->isDone);
  EXPECT_FALSE(world.FindObject("GameManager"));
}

TEST_F(GameManagerTest, GuidanceRequestWithoutALevelOffersTheFailurePanel) {
  world.SetTimeScale(0.001f);
  gm->TrailActivation();
  EXPECT_EQ(world.timeScale(), 1);
  EXPECT_TRUE(gm->AddsAvl->activeSelf());
  EXPECT_FALSE(gm->warningPanel->activeSelf());
  EXPECT_FALSE(gm->loading->activeSelf());
  Frames(3);
  EXPECT_TRUE(world.FindObject("GameManager"));
}

TEST_F(GameManagerTest, ABarGoneDuringALoadIsNoLongerWritten) {
  // With a level file that does not load, the load never completes, so the routine keeps
  // driving the bar.
  LevelThatNeverLoads();
  gm->Restart();
  ASSERT_TRUE(gm->loadOperation());
  Frames(2);
  world.Destroy(gm->sliderBar->object());
  Frames(1);
  ASSERT_FALSE(gm->sliderBar);
  // A new bar, likely in the memory the old one had: the waiting routine must not reach it.
  Slider& fresh = world.CreateObject("Fresh").AddComponent<Slider>();
  fresh.value(0.5f);
  Frames(3);
  EXPECT_FLOAT_EQ(fresh.value(), 0.5f);
  EXPECT_FALSE(gm->loadOperation()->isDone);
}

TEST_F(GameManagerTest, LossAndChecksWriteTheirLines) {
  Store().SetInt("Activity", 13);
  Store().SetInt("UnlockedLevel01", 6);
  gm->GameOver();
  EXPECT_TRUE(gm->losePanel->activeSelf());
  gm->Activity_Check();
  EXPECT_TRUE(Logged("gameOver"));
  EXPECT_TRUE(Logged("Actvity13"));
  EXPECT_TRUE(Logged("Actvity6"));
}

// A level authored without the controller's references or managers: the start-up and every
// button still run, and the log names what is missing instead of the game crashing.
TEST_F(GameManagerTest, AnUnconfiguredControllerNamesWhatIsMissing) {
  world.ClearScene();
  LevelThatNeverLoads();
  World& bare = world;
  bare.BeginBuild();
  GameManager& empty = bare.CreateObject("Controller").AddComponent<GameManager>();
  bare.EndBuild();
  EXPECT_TRUE(Logged("GameManager \"Controller\": \"Environment\" is not set"));
  Store().SetInt("Mode", 1);
  bare.Step(1.f / 60);
  bare.Step(1.f / 60);
  for (const char* want :
       {"\"Player\" is not set", "\"hudcanvas\" is not set", "\"trailBtn\" is not set",
        "the scene has no SaveManager; its Init is skipped", "the scene has no ActivityManager; its Init is skipped",
        // A fresh save in the second mode plays its first level, activity 10.
        "the scene has no TimelineManager; its Init is skipped", "\"Trails\" has no object for activity 10"})
    EXPECT_TRUE(Logged("GameManager \"Controller\": " + std::string(want))) << want;

  const char* ops[] = {"ActvityComplete",
                       "GameOver",
                       "SkipLevel",
                       "Next",
                       "MyNext",
                       "Restart",
                       "MyRestart",
                       "MainMenu",
                       "MyMainMenu",
                       "SceneChanger",
                       "PauseGame",
                       "ResumeGame",
                       "DontSkip",
                       "DisableRewardedVideoPanel",
                       "DisableRewardedWarningPanel",
                       "TrailActivation",
                       "keyReset",
                       "taskCompleted",
                       "Activity_Check",
                       "wait"};
  for (const char* op : ops) {
    SCOPED_TRACE(op);
    std::string error;
    EXPECT_EQ(Registry::Call(empty, op, {}, &error), Registry::CallResult::Ok) << error;
    bare.Step(1.f / 60);
  }
  Registry::Call(empty, "SetMissionCompletionText", Value("Done"));
  Registry::Call(empty, "SetPlayerPositionRotation", Value(ObjectRef{}));
  Registry::Call(empty, "Instantiator", Value(ObjectRef{}));
  bare.Step(1.f / 60);
  EXPECT_TRUE(Logged("GameManager \"Controller\": \"winPanel\" is not set"));
  EXPECT_TRUE(Logged("GameManager \"Controller\": the scene has no SaveManager; \"Activity\" is not advanced"));
  EXPECT_TRUE(
      Logged("GameManager \"Controller\": guidance request failed (\"warningPanel\" is not set); showing "
             "\"AddsAvl\""));
  EXPECT_TRUE(Logged("GameManager \"Controller\": \"MissionCompletedText\" is not set"));
  EXPECT_TRUE(Logged("GameManager \"Controller\": \"Nun\" is not set"));
  // The per-frame network check names a missing alert panel once, not every frame.
  Device::SetNetworkOverride(false);
  for (int i = 0; i < 10; ++i) bare.Step(1.f / 60);
  int alertLines = 0;
  for (const LogLine& l : Log::Lines()) alertLines += l.text == "GameManager \"Controller\": \"Alert\" is not set";
  EXPECT_EQ(alertLines, 1);
}

}  // namespace

// The controller of the GamePlay scene: the shared references every gameplay component reaches
// through `GameManager::instance`, the start-up sequence (guidance switch, then the save,
// activity and cutscene managers), the per-frame network freeze, and the panel operations that
// win, lose, pause, skip and leave the level together with their progress arithmetic.
#pragma once

#include <memory>
#include <string>
#include <vector>

// The referenced types are included whole: every user of `instance` reaches through them.
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class key;  // the key item the player can hold

class GameManager : public vesper::Component {
  VESPER_COMPONENT(GameManager, vesper::Component)

 public:
  /// Set on creation, unconditionally: the newest controller wins.
  static vesper::Ref<GameManager> instance;

  vesper::ObjectRef Nun;
  vesper::ObjectRef Player;
  vesper::ObjectRef PlayerRagdoll;
  vesper::ObjectRef Alert;
  vesper::Ref<vesper::Button> Interactionbtn;
  vesper::Ref<vesper::Button> Throwbtn;
  vesper::Ref<vesper::Button> UseBtn;
  vesper::Ref<vesper::Button> MagicalSpell;
  vesper::Ref<vesper::Button> actionBtn;
  vesper::ObjectRef pickBtn, throwBtn, attackBtn, openBtn, closeBtn;
  vesper::ObjectRef Controls;
  vesper::ObjectRef winPanel;
  vesper::ObjectRef losePanel;
  vesper::ObjectRef pausePanel;
  vesper::ObjectRef SkipPanel;
  vesper::ObjectRef skipBtn, next;
  vesper::ObjectRef loading;
  vesper::ObjectRef playerHands;  ///< the transform a picked item is held at
  vesper::Ref<vesper::Text> infoText;
  vesper::ObjectRef currentDoor;
  vesper::Ref<vesper::Camera> MainCamera;
  vesper::Ref<vesper::Slider> sliderBar;
  vesper::ObjectRef timeLine;
  vesper::Ref<key> CurrentKey;  ///< set and read by items and locks; none while nothing is held
  bool Interacted = false;
  vesper::Ref<vesper::Text> warningText;
  vesper::Ref<vesper::Image> blood_Image;
  vesper::Ref<vesper::Text> MissionCompletedText;
  vesper::Ref<vesper::Text> MissionFailedText;
  vesper::Ref<vesper::Button> CutBtn;
  vesper::Ref<vesper::Slider> ChainSawSlider;
  int maxdest = 3;
  int dest = 0;
  vesper::Asset<vesper::Sprite> throwsprite, shootsprite, MagicSpellSprite;
  vesper::ObjectRef Environment;
  std::vector<vesper::ObjectRef> Trails;  ///< guidance trail object per activity index
  vesper::ObjectRef arrow;
  vesper::ObjectRef rewardedVid;
  vesper::ObjectRef ArrowBtn;
  vesper::ObjectRef AddsAvl;
  vesper::ObjectRef warningPanel;
  /// The guidance flag: true while this activity's guidance trail is on.
  bool TaskCompleted = false;
  vesper::Ref<vesper::Slider> NuneSlider;
  vesper::ObjectRef trailBtn;
  vesper::Ref<vesper::Canvas> hudcanvas;

  // --- Lifecycle ---
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroy() override;

  // --- Outcome of the level ---
  void ActvityComplete();
  void GameOver();
  void SkipLevel();
  void SetMissionCompletionText(std::string CompletionText);
  void SetMissionFailedText(std::string FailedText);

  // --- Leaving the level ---
  void Next();
  void MyNext();
  void Restart();
  void MyRestart();
  void MainMenu();
  void MyMainMenu();
  void SceneChanger();
  void Quit();

  // --- Panels ---
  void PauseGame();
  void ResumeGame();
  void DontSkip();
  void DisableRewardedVideoPanel();
  void DisableRewardedWarningPanel();
  void TrailActivation();

  // --- Shared state ---
  void keyReset();
  void taskCompleted();
  bool TaskCompletionInquiry() const { return TaskCompleted; }
  void Activity_Check();

  // --- Placement and spawning ---
  void SetPlayerPositionRotation(vesper::ObjectRef t);
  void wait();
  void Instantiator(vesper::ObjectRef NunPos);

  /// The scene load started by the loading routine, if any (read by tests and the window's
  /// loading bar).
  const std::shared_ptr<vesper::AsyncOperation>& loadOperation() const { return sync; }

 private:
  /// Shows or hides `obj`; an empty reference is named in the log and skipped.
  void Show(const vesper::ObjectRef& obj, bool on, const char* field);
  void ShowAlert(bool on);
  void SwitchMarkers(bool on);
  /// False, with nothing shown, when the index has no trail object.
  bool ShowTrail(int activity);
  void ApplyUnlockRule();
  void AdvanceToNextLevel();
  void RequestInterstitial();
  /// False when the routine could not start (the controller's object is hidden).
  bool StartLoading(const std::string& sceneName);
  vesper::Routine loadScene(std::string sceneName);
  void SetBodyController(bool on);
  /// Holds the world while the pause panel is up; lifted by every way off the panel.
  void HoldForPause(bool on);
  /// Saved progress that names no level of the saved mode is taken from the mode's level.
  void RepairSavedActivity();
  /// False, with one error line naming the scene, when `sceneName` does not exist: the
  /// operation that wanted it then changes nothing, so the level stays playable.
  bool SceneAvailable(const char* sceneName) const;

  std::shared_ptr<vesper::AsyncOperation> sync;
  bool holding = false;  ///< this controller put the world on hold
};

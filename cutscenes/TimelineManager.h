// The gameplay scene's cutscene controller: keeps the scene's timelines by cutscene number,
// switches between the gameplay view and the cutscene view, starts cutscenes on its timeline
// player and points the skip button at whichever cutscene started last.
#pragma once

#include <vector>

#include "cutscenes/Cutscene.h"
#include "platform/anim/TimelineAsset.h"
#include "platform/anim/TimelinePlayer.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"

class TimelineManager : public vesper::Component {
  VESPER_COMPONENT(TimelineManager, vesper::Component)

 public:
  /// The registered manager, or none once it went with its scene.
  static TimelineManager* Instance() { return _Instance.Get(); }

  vesper::Ref<vesper::Camera> CutsceneCamera;  ///< its object is shown only in the cutscene view
  vesper::ObjectRef Fade;                      ///< kept for content; nothing reads it
  vesper::Ref<vesper::Button> SkipButton;      ///< its run-time click callbacks are replaced per cutscene
  vesper::Ref<vesper::TimelinePlayer> playableDirector;
  std::vector<vesper::Asset<vesper::TimelineAsset>> Custscens;  ///< timeline per cutscene number
  ::Cutscene CurrentCutscene = ::Cutscene::NunRunningTimeLine;  ///< kept for content; nothing reads it
  vesper::ObjectRef AllCutscenesAssets;                         ///< child i is the content object of cutscene i
  std::vector<vesper::ObjectRef> CutscenesShowObject;           ///< shown only in the cutscene view
  std::vector<vesper::ObjectRef> CutscenesHideObjects;          ///< hidden in the cutscene view
  vesper::Ref<vesper::RigidBody> Player;                        ///< its object is hidden in the cutscene view

  /// Registers this manager unless a live one is registered already.
  void OnCreate() override;
  /// Hides every cutscene content object, from child 0 upward.
  void OnFirstFrame() override;

  /// The controller's start-up: the gameplay view.
  void Init();
  /// true: the cutscene view; false: the gameplay view. Each call sets every listed object, so
  /// the view never depends on what was shown before. Does nothing while the manager's own
  /// object is hidden (its scene going away).
  void isTimeLine(bool status);
  /// Shows the cutscene's content object and plays its timeline (the last timeline for numbers
  /// past the end of `Custscens`), then binds the skip button to it.
  void PlayFromTimelines(::Cutscene cutscene);
  /// Plays timeline `index` (clamped to the last) without touching the content objects.
  void PlayFromTimelines(int index);
  /// Jumps the running timeline to 0.1 s before its end; it plays its last moments from there.
  void SkipCutscene();

 private:
  void PlayTimeline(int index);

  static vesper::Ref<TimelineManager> _Instance;
};

// A per-cutscene starter: plays its configured cutscene through the scene's cutscene manager,
// or an override timeline on a timeline player it is handed, with its own skip binding.
#pragma once

#include "cutscenes/Cutscene.h"
#include "platform/anim/TimelineAsset.h"
#include "platform/anim/TimelinePlayer.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/ui/Button.h"

class TimelineController : public vesper::Component {
  VESPER_COMPONENT(TimelineController, vesper::Component)

 public:
  ::Cutscene Cutscene = ::Cutscene::NunRunningTimeLine;      ///< what Play starts
  vesper::Asset<vesper::TimelineAsset> OverideThisTimeline;  ///< what PlayThisTimeline plays
  vesper::Ref<vesper::Button> SkipButton;                    ///< may be empty

  /// Starts `Cutscene` through the registered cutscene manager.
  void Play();
  /// Plays `OverideThisTimeline` on `playable` and points the skip button at it.
  void PlayThisTimeline(vesper::Ref<vesper::TimelinePlayer> playable);
  /// Jumps the player of the last PlayThisTimeline to 0.2 s before its end.
  void SkipCutscene();

 private:
  vesper::Ref<vesper::TimelinePlayer> playableDirector;
};

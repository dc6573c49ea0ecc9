// One level's objective: the scene object under the activity parent that holds the level's
// objects and scripted events. It hides itself when the scene loads, fires its start-up list a
// set delay after it is shown, and turns completion into the level's win.
#pragma once

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class GameManager;

class Activity : public vesper::Component {
  VESPER_COMPONENT(Activity, vesper::Component)

 public:
  int Cash = 100;  ///< kept for content that reads it; nothing here does
  float OnInitDelayTimer = 0;
  float OnCompleteDelayTimer = 0;  ///< authored on the scene; completion delays come with the call
  vesper::CallbackList OnInit;
  vesper::CallbackList OnComplete;
  vesper::CallbackList OnFailed;

  void OnCreate() override;
  void OnEnable() override;

  /// Starts another start-up wait of `OnInitDelayTimer` seconds, ending in `OnInit`.
  void OnActivityInit();
  /// Wins the level `delay` seconds of scaled time from now, while this activity stays shown.
  void ActivityComplete(float delay);
  /// Wins the level (unlock rule and win panel), then fires `OnComplete`.
  void ActivityComplete();
  /// Fires `OnFailed`; losing the level is up to what it is bound to.
  void ActivityFailed();

  /// The controller taken when the activity was last shown (none before that).
  GameManager* ui() const;

 private:
  void Init();
  vesper::Routine StartUp(float delay);
  vesper::Routine DelayedComplete(float delay);

  vesper::Ref<GameManager> UI;
};

#include "gameplay/Activity.h"

#include "gameplay/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

using namespace vesper;

void Activity::OnCreate() {
  // Every activity is authored shown and hides itself here; the activity manager then shows
  // exactly the one the saved progress asks for.
  object().SetActive(false);
}

void Activity::OnEnable() {
  UI = GameManager::instance;
  StartRoutine(StartUp(OnInitDelayTimer));
}

void Activity::OnActivityInit() { StartRoutine(StartUp(OnInitDelayTimer)); }

Routine Activity::StartUp(float delay) {
  co_await WaitSeconds{delay};
  OnInit.Invoke();
}

void Activity::ActivityComplete(float delay) { StartRoutine(DelayedComplete(delay)); }

Routine Activity::DelayedComplete(float delay) {
  co_await WaitSeconds{delay};
  ActivityComplete();
}

void Activity::ActivityComplete() {
  GameManager* gm = UI.Get();
  if (!gm) {
    // Only reachable by calling a hidden activity from outside (a script, a stray binding).
    Log::Error("Activity \"%s\": completed before it was shown; no controller to report the win to",
               object().Path().c_str());
    return;
  }
  gm->ActvityComplete();
  OnComplete.Invoke();
}

void Activity::ActivityFailed() { OnFailed.Invoke(); }

GameManager* Activity::ui() const { return UI.Get(); }

void Activity::Init() { UI = GameManager::instance; }

void Activity::Reflect(ComponentType& t) {
  t.Field("Cash", &Activity::Cash)
      .Field("OnInitDelayTimer", &Activity::OnInitDelayTimer)
      .Field("OnCompleteDelayTimer", &Activity::OnCompleteDelayTimer)
      .Field("OnInit", &Activity::OnInit)
      .Field("OnComplete", &Activity::OnComplete)
      .Field("OnFailed", &Activity::OnFailed)
      .Op("OnActivityInit", &Activity::OnActivityInit)
      .Op("ActivityComplete", static_cast<void (Activity::*)(float)>(&Activity::ActivityComplete))
      .Op("ActivityComplete", static_cast<void (Activity::*)()>(&Activity::ActivityComplete))
      .Op("ActivityFailed", &Activity::ActivityFailed);
}

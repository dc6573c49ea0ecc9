/*
 * Turns physics trigger callbacks into callback lists that fire for one chosen object. Enter and
 * exit both record the arriving or leaving object in CurrentObject first, then call the matching
 * event method, which compares that record with TargetObject. The timed win is a separate path: it
 * starts a routine that waits and then tells the GameManager, whatever is in the volume.
 */
#include "gameplay/TaskCompletionEvents.h"

#include "gameplay/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"

using namespace vesper;

void TaskCompletionEvents::OnTriggerEnter(Collider& other) {
  // Must be stored before the call below, because IsTarget reads CurrentObject and not the
  // collider. With a ball as target, a crate entering sets CurrentObject to the crate and nothing
  // fires.
  CurrentObject = other.object().ref();
  CallThrowEvent();
}

void TaskCompletionEvents::OnTriggerExit(Collider& other) {
  CurrentObject = other.object().ref();
  CallExitEvent();
}

// Also callable by name through Reflect, without a collision; it then judges whichever object was
// recorded last.
void TaskCompletionEvents::CallThrowEvent() {
  if (IsTarget()) OnThrowEvent.Invoke();
}

void TaskCompletionEvents::CallExitEvent() {
  if (IsTarget()) onExitEvent.Invoke();
}

void TaskCompletionEvents::ActivityComplete(int time) { StartRoutine(DelayedComplete(time)); }

Routine TaskCompletionEvents::DelayedComplete(int time) {
  co_await WaitSeconds{float(time)};
  // Looked up after the wait, so the manager that exists when the time is up gets the call, not
  // one that was there at the start.
  if (GameManager* gm = GameManager::instance.Get())
    gm->ActvityComplete();
  else
    Log::Error("TaskCompletionEvents \"%s\": no GameManager in the scene; the win is lost", object().Path().c_str());
}

void TaskCompletionEvents::Reflect(ComponentType& t) {
  t.Field("CurrentObject", &TaskCompletionEvents::CurrentObject)
      .Field("TargetObject", &TaskCompletionEvents::TargetObject)
      .Field("OnThrowEvent", &TaskCompletionEvents::OnThrowEvent)
      .Field("onExitEvent", &TaskCompletionEvents::onExitEvent)
      .Op("CallThrowEvent", &TaskCompletionEvents::CallThrowEvent)
      .Op("CallExitEvent", &TaskCompletionEvents::CallExitEvent)
      .Op("ActivityComplete", &TaskCompletionEvents::ActivityComplete);
}

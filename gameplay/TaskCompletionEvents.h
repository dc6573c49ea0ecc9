// A trigger volume that watches for one object: its arrival and departure fire their lists,
// anything else passing through is only recorded. It can also win the level after a delay.
#pragma once

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class TaskCompletionEvents : public vesper::Component {
  VESPER_COMPONENT(TaskCompletionEvents, vesper::Component)

 public:
  vesper::ObjectRef CurrentObject;  ///< the object of the collider that last entered or left
  vesper::ObjectRef TargetObject;   ///< the one object that counts; none: nothing fires
  vesper::CallbackList OnThrowEvent;
  vesper::CallbackList onExitEvent;

  void OnTriggerEnter(vesper::Collider& other) override;
  void OnTriggerExit(vesper::Collider& other) override;

  void CallThrowEvent();
  void CallExitEvent();
  /// Wins the level `time` seconds of scaled time from now, without any activity's OnComplete.
  void ActivityComplete(int time);

 private:
  bool IsTarget() const { return TargetObject && CurrentObject == TargetObject; }
  vesper::Routine DelayedComplete(int time);
};

/*
 * Puts the gameplay event components into the shared registry under string names, each with the
 * fields and operations listed for it. One chain per component starts with its type and name, then
 * binds further names to member pointers. The compiler checks those pointers but not the strings,
 * so renaming a member leaves its registered name as it was until the string is edited too.
 * Nothing here creates a component or fires an event; the function only describes the types.
 */
#include "gameplay/EventsModule.h"

#include "gameplay/Activity.h"
#include "gameplay/ActivityManager.h"
#include "gameplay/ButtonEventsAssign.h"
#include "gameplay/Collider_Activator.h"
#include "gameplay/ConditionalTriggerEvents.h"
#include "gameplay/DelayTriggerEvent.h"
#include "gameplay/EventTriggers.h"
#include "gameplay/Manager_Refrences.h"
#include "gameplay/MyTimer.h"
#include "gameplay/OnPanelActive.h"
#include "gameplay/OneTimeTask.h"
#include "gameplay/TaskCompletionEvents.h"
#include "gameplay/TriggerEvents.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using vesper::Registry;

// The two ActivityComplete operations share a name and differ in signature, one taking a float and
// one taking nothing. The casts are needed because the bare address of an overloaded method is
// ambiguous; the same holds for NexActivityUnlock below.
void RegisterEventsModule() {
  Registry& r = Registry::Instance();

  // Activities and objectives.
  r.Register<Activity>("Activity")
      .Field("Cash", &Activity::Cash)
      .Field("OnInitDelayTimer", &Activity::OnInitDelayTimer)
      .Field("OnCompleteDelayTimer", &Activity::OnCompleteDelayTimer)
      .Field("OnInit", &Activity::OnInit)
      .Field("OnComplete", &Activity::OnComplete)
      .Field("OnFailed", &Activity::OnFailed)
      .Op("OnActivityInit", &Activity::OnActivityInit)
      .Op("ActivityComplete", static_cast<void (Activity::*)(float)>(&Activity::ActivityComplete))
      .Op("ActivityComplete", static_cast<void (Activity::*)()>(&Activity::ActivityComplete))
      .Op("ActivityFailed", &Activity::ActivityFailed);
  r.Register<ActivityManager>("ActivityManager")
      .Field("Activities", &ActivityManager::Activities)
      .Field("Activity", &ActivityManager::Activity)
      .Op("Init", &ActivityManager::Init)
      .Op("NextActivity", &ActivityManager::NextActivity)
      .Op("NexActivityUnlock", static_cast<void (ActivityManager::*)(int)>(&ActivityManager::NexActivityUnlock))
      .Op("NexActivityUnlock", static_cast<void (ActivityManager::*)()>(&ActivityManager::NexActivityUnlock));
  r.Register<TaskCompletionEvents>("TaskCompletionEvents")
      .Field("CurrentObject", &TaskCompletionEvents::CurrentObject)
      .Field("TargetObject", &TaskCompletionEvents::TargetObject)
      .Field("OnThrowEvent", &TaskCompletionEvents::OnThrowEvent)
      .Field("onExitEvent", &TaskCompletionEvents::onExitEvent)
      .Op("CallThrowEvent", &TaskCompletionEvents::CallThrowEvent)
      .Op("CallExitEvent", &TaskCompletionEvents::CallExitEvent)
      .Op("ActivityComplete", &TaskCompletionEvents::ActivityComplete);
  r.Register<MyTimer>("MyTimer")
      .Field("level", &MyTimer::level)
      .Field("timetxt", &MyTimer::timetxt)
      .Op("checkTime", &MyTimer::checkTime);
  r.Register<OneTimeTask>("OneTimeTask").Field("OneTask", &OneTimeTask::OneTask).Op("MyFunc", &OneTimeTask::MyFunc);

  // Scene event components.
  r.Register<EventTriggers>("EventTriggers")
      .Field("OnEnableEvent", &EventTriggers::OnEnableEvent)
      .Field("OnStartEvent", &EventTriggers::OnStartEvent);
  // These names repeat the ones in ConditionalTriggerEvents::Reflect, so a change to one list has
  // to be made in the other as well. The same goes for EventTriggers and DelayTriggerEvent.
  r.Register<ConditionalTriggerEvents>("ConditionalTriggerEvents")
      .Field("OnTriggerEvent", &ConditionalTriggerEvents::OnTriggerEvent)
      .Op("OnEvent", &ConditionalTriggerEvents::OnEvent);
  r.Register<TriggerEvents>("TriggerEvents")
      .Field("TriggerTags", &TriggerEvents::TriggerTags)
      .Field("OnTriggerEnterEvent", &TriggerEvents::OnTriggerEnterEvent)
      .Field("OnTriggerExitEvent", &TriggerEvents::OnTriggerExitEvent)
      .Field("OnEnterConditionalEvents", &TriggerEvents::OnEnterConditionalEvents)
      .Field("OnExitConditionalEvents", &TriggerEvents::OnExitConditionalEvents)
      .Op("AddOnEnterConditionalEvent", &TriggerEvents::AddOnEnterConditionalEvent)
      .Op("AddOnExitConditionalEvent", &TriggerEvents::AddOnExitConditionalEvent)
      .Op("RemoveOnEnterConditionalEvent", &TriggerEvents::RemoveOnEnterConditionalEvent)
      .Op("RemoveOnExitConditionalEvent", &TriggerEvents::RemoveOnExitConditionalEvent);
  // The component holds a single conditional reference, so adding B after A leaves only B, and
  // removal takes no argument because it just clears that slot. The private Events method is left
  // out of the list.
  r.Register<ButtonEventsAssign>("ButtonEventsAssign")
      .Field("Button", &ButtonEventsAssign::Button)
      .Field("OnButtonClick", &ButtonEventsAssign::OnButtonClick)
      .Field("ConditionalEvents", &ButtonEventsAssign::ConditionalEvents)
      .Op("AssignEvents", &ButtonEventsAssign::AssignEvents)
      .Op("AddConditionalEvent", &ButtonEventsAssign::AddConditionalEvent)
      .Op("RemoveConditionalEvent", &ButtonEventsAssign::RemoveConditionalEvent);
  // TriggerEvent is the way in by name, while the Delay routine behind it stays private. Each call
  // starts its own countdown, so two calls during one wait invoke the list twice. With a label
  // set, a time of 0 skips the counting loop and fires at once.
  r.Register<DelayTriggerEvent>("DelayTriggerEvent")
      .Field("Events", &DelayTriggerEvent::Events)
      .Field("FocusPoint", &DelayTriggerEvent::FocusPoint)
      .Field("foucsAuto", &DelayTriggerEvent::foucsAuto)
      .Field("TimerText", &DelayTriggerEvent::TimerText)
      .Op("TriggerEvent", &DelayTriggerEvent::TriggerEvent);
  r.Register<OnPanelActive>("OnPanelActive")
      .Op("StopControls", &OnPanelActive::StopControls)
      .Op("StopTime", &OnPanelActive::StopTime);
  r.Register<Manager_Refrences>("Manager_Refrences")
      .Field("book", &Manager_Refrences::book)
      .Field("dissolveSpeed", &Manager_Refrences::dissolveSpeed)
      .Field("Audio", &Manager_Refrences::Audio)
      .Op("BooKDissolve", &Manager_Refrences::BooKDissolve)
      .Op("AudioPlay", &Manager_Refrences::AudioPlay);
  // A marker with no fields or operations, so its name and type are all there is to register.
  r.Register<Collider_Activator>("Collider_Activator");
}

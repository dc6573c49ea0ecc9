/*
 * Makes the gameplay component types known to the registry in one variadic call, then adds the
 * level checks to the scene validator.
 */
#include "gameplay/GameplayModule.h"

#include "gameplay/Activity.h"
#include "gameplay/ActivityManager.h"
#include "gameplay/AllHiddenEvents.h"
#include "gameplay/ButtonEventsAssign.h"
#include "gameplay/Collider_Activator.h"
#include "gameplay/ConditionalTriggerEvents.h"
#include "gameplay/DelayTriggerEvent.h"
#include "gameplay/EventTriggers.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelRules.h"
#include "gameplay/Manager_Refrences.h"
#include "gameplay/MyTimer.h"
#include "gameplay/OnPanelActive.h"
#include "gameplay/OneTimeTask.h"
#include "gameplay/SoundCaptions.h"
#include "gameplay/TaskCompletionEvents.h"
#include "gameplay/Trail.h"
#include "gameplay/TriggerEvents.h"
#include "platform/core/Registry.h"

void RegisterGameplayModule() {
  vesper::RegisterTypes<GameManager, Trail, Activity, ActivityManager, TaskCompletionEvents, MyTimer, OneTimeTask,
                        EventTriggers, ConditionalTriggerEvents, TriggerEvents, ButtonEventsAssign, DelayTriggerEvent,
                        OnPanelActive, Manager_Refrences, Collider_Activator, SoundCaptions, AllHiddenEvents>();
  // The rules find components by registered name, such as "Activity" or "Trail", and a name the
  // registry does not know matches nothing. They run only when a scene is validated.
  RegisterLevelRules();
}

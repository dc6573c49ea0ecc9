#include "gameplay/GameModules.h"

#include "ads/Ads.h"
#include "gameplay/GameManager.h"
#include "gameplay/Trail.h"
#include "progress/ProgressModule.h"

// Activities, scene events and cutscenes register in their own modules, written alongside.
#if __has_include("gameplay/EventsModule.h")
#include "gameplay/EventsModule.h"
#define VESPER_HAS_EVENTS_MODULE 1
#endif
#if __has_include("cutscenes/CinematicsModule.h")
#include "cutscenes/CinematicsModule.h"
#define VESPER_HAS_CINEMATICS_MODULE 1
#endif
#if __has_include("effects/EffectsModule.h")
#include "effects/EffectsModule.h"
#define VESPER_HAS_EFFECTS_MODULE 1
#endif

namespace vesper {
void RegisterGameModules() {
  RegisterProgressModule();
  RegisterAdsFacade();
  RegisterGameplayController();
  RegisterTrail();
#ifdef VESPER_HAS_EVENTS_MODULE
  RegisterEventsModule();
#endif
#ifdef VESPER_HAS_CINEMATICS_MODULE
  RegisterCinematicsModule();
#endif
#ifdef VESPER_HAS_EFFECTS_MODULE
  RegisterEffectsModule();
#endif
}
}  // namespace vesper

/*
 * Gathers the feature modules' separate registration functions behind one call, so a caller needs
 * only RegisterGameModules and none of the modules' own headers.
 */
#include "gameplay/GameModules.h"

#include "ads/Ads.h"
#include "cutscenes/CinematicsModule.h"
#include "effects/EffectsModule.h"
#include "gameplay/EventsModule.h"
#include "gameplay/GameManager.h"
#include "gameplay/Trail.h"
#include "player/PlayerModule.h"
#include "progress/ProgressModule.h"

namespace vesper {
void RegisterGameModules() {
  RegisterProgressModule();
  RegisterAdsFacade();
  RegisterGameplayController();
  RegisterTrail();
  RegisterEventsModule();
  RegisterPlayerModule();
  RegisterCinematicsModule();
  RegisterEffectsModule();
}
}  // namespace vesper

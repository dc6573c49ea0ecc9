/*
 * Makes the cutscene numbers and component types known to the shared registry, the enum first and
 * then the components.
 */
#include "cutscenes/CinematicsModule.h"

#include "cutscenes/Cutscene.h"
#include "cutscenes/Letterbox.h"
#include "cutscenes/SwitcherBehaviour.h"
#include "cutscenes/TimeLineText.h"
#include "cutscenes/TimelineController.h"
#include "cutscenes/TimelineEvents.h"
#include "cutscenes/TimelineManager.h"
#include "platform/core/Registry.h"

using vesper::Registry;

void RegisterCinematicsModule() {
  Registry& r = Registry::Instance();
  // This table repeats the enum in Cutscene.h by hand, odd spellings included, so a change to
  // either must be made in both. The numbers matter too: FriendInThejail, 9, shows content child 9
  // and plays timeline 9 of the manager's list.
  r.RegisterEnum<Cutscene>("Cutscene", {{"NunRunningTimeLine", 0},
                                        {"NunAttackTimeLine", 1},
                                        {"NunAttackInTheJail", 2},
                                        {"Level6StartTML", 3},
                                        {"FollowTheNunTML", 4},
                                        {"TabootTimeLine", 5},
                                        {"FindTabootTimeLine", 6},
                                        {"NunTrapTML", 7},
                                        {"NunTrapActivity", 8},
                                        {"FriendInThejail", 9},
                                        {"Activity11StartingTimeLine", 10},
                                        {"Acitvity18MagicSpellTimeLine", 11},
                                        {"StartingTimeline", 12}});
  // SwitcherBehaviour has pure virtual methods, so only its subtypes can be created.
  vesper::RegisterTypes<TimelineManager, TimelineController, TimelineEvents, SwitcherBehaviour, TimeLineText,
                        Letterbox>();
}

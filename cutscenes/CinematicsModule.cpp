#include "cutscenes/CinematicsModule.h"

#include "cutscenes/Cutscene.h"
#include "cutscenes/SwitcherBehaviour.h"
#include "cutscenes/TimeLineText.h"
#include "cutscenes/TimelineController.h"
#include "cutscenes/TimelineEvents.h"
#include "cutscenes/TimelineManager.h"
#include "platform/core/Registry.h"

using vesper::Registry;

void RegisterCinematicsModule() {
  Registry& r = Registry::Instance();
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

  r.Register<TimelineManager>("TimelineManager")
      .Field("CutsceneCamera", &TimelineManager::CutsceneCamera)
      .Field("Fade", &TimelineManager::Fade)
      .Field("SkipButton", &TimelineManager::SkipButton)
      .Field("playableDirector", &TimelineManager::playableDirector)
      .Field("Custscens", &TimelineManager::Custscens)
      .Field("CurrentCutscene", &TimelineManager::CurrentCutscene)
      .Field("AllCutscenesAssets", &TimelineManager::AllCutscenesAssets)
      .Field("CutscenesShowObject", &TimelineManager::CutscenesShowObject)
      .Field("CutscenesHideObjects", &TimelineManager::CutscenesHideObjects)
      .Field("Player", &TimelineManager::Player)
      .Op("Init", &TimelineManager::Init)
      .Op("isTimeLine", &TimelineManager::isTimeLine)
      .Op("PlayFromTimelines", static_cast<void (TimelineManager::*)(Cutscene)>(&TimelineManager::PlayFromTimelines))
      .Op("PlayFromTimelines", static_cast<void (TimelineManager::*)(int)>(&TimelineManager::PlayFromTimelines))
      .Op("SkipCutscene", &TimelineManager::SkipCutscene);
  r.Register<TimelineController>("TimelineController")
      .Field("Cutscene", &TimelineController::Cutscene)
      .Field("OverideThisTimeline", &TimelineController::OverideThisTimeline)
      .Field("SkipButton", &TimelineController::SkipButton)
      .Op("Play", &TimelineController::Play)
      .Op("PlayThisTimeline", &TimelineController::PlayThisTimeline)
      .Op("SkipCutscene", &TimelineController::SkipCutscene);
  r.Register<TimelineEvents>("TimelineEvents")
      .Field("OnTimelineStart", &TimelineEvents::OnTimelineStart)
      .Field("OnTimelineEnd", &TimelineEvents::OnTimelineEnd);
  r.Register<SwitcherBehaviour>("SwitcherBehaviour")
      .Op("OnSwitcherSelect", &SwitcherBehaviour::OnSwitcherSelect)
      .Op("OnSwitcherDeselect", &SwitcherBehaviour::OnSwitcherDeselect)
      .Op("OnSwitcherActivate", &SwitcherBehaviour::OnSwitcherActivate)
      .Op("OnSwitcherDeactivate", &SwitcherBehaviour::OnSwitcherDeactivate)
      .Op("OnSwitcherDisable", &SwitcherBehaviour::OnSwitcherDisable)
      .Op("OnSwitcherWallHit", &SwitcherBehaviour::OnSwitcherWallHit);
  r.Register<TimeLineText>("TimeLineText")
      .Field("ShowText", &TimeLineText::ShowText)
      .Field("TimeLineTxt", &TimeLineText::TimeLineTxt)
      .Op("ShowTimeLineText", &TimeLineText::ShowTimeLineText);
}

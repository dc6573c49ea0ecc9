/*
 * Starts cutscenes in two ways. Play hands its number to the scene's manager, which does the rest;
 * PlayThisTimeline drives a given player directly and remembers it, so that SkipCutscene can later
 * move that player near its end.
 */
#include "cutscenes/TimelineController.h"

#include "cutscenes/TimelineManager.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

using namespace vesper;

namespace {
constexpr double kSkipLead = 0.2;  // an override timeline's skip leaves this much to play
}

void TimelineController::Play() {
  TimelineManager* manager = TimelineManager::Instance();
  if (!manager) {
    Log::Error("TimelineController \"%s\": no TimelineManager in the scene; cutscene %d not played",
               object().Path().c_str(), int(Cutscene));
    return;
  }
  manager->PlayFromTimelines(Cutscene);
}

void TimelineController::PlayThisTimeline(Ref<TimelinePlayer> playable) {
  TimelinePlayer* player = playable.Get();
  if (!player) {
    Log::Error("TimelineController \"%s\": PlayThisTimeline was given no timeline player", object().Path().c_str());
    return;
  }
  player->Play(OverideThisTimeline);
  // Stored before the button is checked, so the SkipCutscene op works even without a button.
  playableDirector = playable;

  Button* skip = SkipButton.Get();
  if (!skip) {
    Log::Error("NoSkipButtton");
    return;
  }
  // Drops earlier run-time listeners, so repeated plays do not stack skips on one click.
  skip->onClick.RemoveAllListeners();
  // The listener holds a Ref and looks it up on each click, since the button may outlive this
  // controller.
  skip->onClick.AddListener([self = Ref<TimelineController>(this)] {
    if (TimelineController* c = self.Get()) c->SkipCutscene();
  });
}

// Play never sets playableDirector, so this does not skip a cutscene started through the manager.
void TimelineController::SkipCutscene() {
  TimelinePlayer* player = playableDirector.Get();
  if (!player) {
    Log::Warning("TimelineController \"%s\": nothing to skip (no timeline was played here)", object().Path().c_str());
    return;
  }
  player->time(player->duration() - kSkipLead);
}

void TimelineController::Reflect(ComponentType& t) {
  t.Field("Cutscene", &TimelineController::Cutscene)
      .Field("OverideThisTimeline", &TimelineController::OverideThisTimeline)
      .Field("SkipButton", &TimelineController::SkipButton)
      .Op("Play", &TimelineController::Play)
      .Op("PlayThisTimeline", &TimelineController::PlayThisTimeline)
      .Op("SkipCutscene", &TimelineController::SkipCutscene);
}

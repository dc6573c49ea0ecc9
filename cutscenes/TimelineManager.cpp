#include "cutscenes/TimelineManager.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

using namespace vesper;

Ref<TimelineManager> TimelineManager::_Instance;

namespace {
constexpr double kSkipLead = 0.1;  // the manager's skip leaves this much of the timeline to play

void Show(const ObjectRef& obj, bool on, const TimelineManager& m, const char* field) {
  if (SceneObject* o = obj.Get())
    o->SetActive(on);
  else
    Log::Error("TimelineManager \"%s\": an entry of \"%s\" is not set", m.object().Path().c_str(), field);
}
}  // namespace

void TimelineManager::OnCreate() {
  // A destroyed manager reads as none, so each newly loaded scene registers its own.
  if (!_Instance) _Instance = Ref<TimelineManager>(this);
}

void TimelineManager::OnFirstFrame() {
  if (!Require(AllCutscenesAssets, "AllCutscenesAssets")) return;
  const Transform& parent = AllCutscenesAssets->transform();
  for (int i = 0; i < parent.childCount(); ++i) parent.GetChild(i)->object().SetActive(false);
}

void TimelineManager::Init() { isTimeLine(false); }

void TimelineManager::isTimeLine(bool status) {
  // A hidden manager is going away with its scene: hiding it stops its player and the shown
  // content object hands back, but the objects the view switch would touch (the player, the
  // controls, earlier in the scene) may be gone already, and no view is left to switch.
  if (!object().activeInHierarchy()) return;
  if (Require(Player, "Player")) Player->object().SetActive(!status);
  if (Require(CutsceneCamera, "CutsceneCamera")) CutsceneCamera->object().SetActive(status);
  for (const ObjectRef& o : CutscenesHideObjects) Show(o, !status, *this, "CutscenesHideObjects");
  // Applied last, so an object in both lists ends as this one says.
  for (const ObjectRef& o : CutscenesShowObject) Show(o, status, *this, "CutscenesShowObject");
}

void TimelineManager::PlayFromTimelines(::Cutscene cutscene) {
  const int c = int(cutscene);
  SceneObject* all = AllCutscenesAssets.Get();
  if (all && c >= 0 && c < all->transform().childCount())
    all->transform().GetChild(c)->object().SetActive(true);
  else
    Log::Error("TimelineManager \"%s\": no content object for cutscene %d under \"AllCutscenesAssets\"",
               object().Path().c_str(), c);
  PlayTimeline(c);
}

void TimelineManager::PlayFromTimelines(int index) { PlayTimeline(index); }

void TimelineManager::PlayTimeline(int index) {
  if (Custscens.empty()) {
    Log::Error("TimelineManager \"%s\": \"Custscens\" is empty; timeline %d not played", object().Path().c_str(),
               index);
    return;
  }
  if (index < 0) {
    Log::Error("TimelineManager \"%s\": timeline %d does not exist", object().Path().c_str(), index);
    return;
  }
  if (!Require(playableDirector, "playableDirector")) return;
  // Numbers past the end of the list share its last timeline.
  const size_t i = std::min(size_t(index), Custscens.size() - 1);
  playableDirector->Play(Custscens[i]);

  if (!Require(SkipButton, "SkipButton")) return;
  // Only run-time callbacks go: calls bound on the scene stay with the button.
  SkipButton->onClick.RemoveAllListeners();
  SkipButton->onClick.AddListener([self = Ref<TimelineManager>(this)] {
    if (TimelineManager* m = self.Get()) m->SkipCutscene();
  });
}

void TimelineManager::SkipCutscene() {
  if (!Require(playableDirector, "playableDirector")) return;
  playableDirector->time(playableDirector->duration() - kSkipLead);
}

void TimelineManager::Reflect(ComponentType& t) {
  t.Field("CutsceneCamera", &TimelineManager::CutsceneCamera)
      .Required()
      .Field("Fade", &TimelineManager::Fade)
      .Field("SkipButton", &TimelineManager::SkipButton)
      .Required()
      .Field("playableDirector", &TimelineManager::playableDirector)
      .Required()
      .Field("Custscens", &TimelineManager::Custscens)
      .Field("CurrentCutscene", &TimelineManager::CurrentCutscene)
      .Field("AllCutscenesAssets", &TimelineManager::AllCutscenesAssets)
      .Required()
      .Field("CutscenesShowObject", &TimelineManager::CutscenesShowObject)
      .Required()
      .Field("CutscenesHideObjects", &TimelineManager::CutscenesHideObjects)
      .Required()
      .Field("Player", &TimelineManager::Player)
      .Required()
      .Op("Init", &TimelineManager::Init)
      .Op("isTimeLine", &TimelineManager::isTimeLine)
      .Op("PlayFromTimelines", static_cast<void (TimelineManager::*)(Cutscene)>(&TimelineManager::PlayFromTimelines))
      .Op("PlayFromTimelines", static_cast<void (TimelineManager::*)(int)>(&TimelineManager::PlayFromTimelines))
      .Op("SkipCutscene", &TimelineManager::SkipCutscene);
}

#include "cutscenes/TimelineManager.h"

#include <algorithm>

#include "platform/core/Log.h"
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
  SceneObject* all = AllCutscenesAssets.Get();
  if (!all) {
    Log::Error("TimelineManager \"%s\": \"AllCutscenesAssets\" is not set", object().Path().c_str());
    return;
  }
  const Transform& parent = all->transform();
  for (int i = 0; i < parent.childCount(); ++i) parent.GetChild(i)->object().SetActive(false);
}

void TimelineManager::Init() { isTimeLine(false); }

void TimelineManager::isTimeLine(bool status) {
  if (RigidBody* body = Player.Get())
    body->object().SetActive(!status);
  else
    Log::Error("TimelineManager \"%s\": \"Player\" is not set", object().Path().c_str());
  if (Camera* cam = CutsceneCamera.Get())
    cam->object().SetActive(status);
  else
    Log::Error("TimelineManager \"%s\": \"CutsceneCamera\" is not set", object().Path().c_str());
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
  TimelinePlayer* director = playableDirector.Get();
  if (!director) {
    Log::Error("TimelineManager \"%s\": \"playableDirector\" is not set", object().Path().c_str());
    return;
  }
  // Numbers past the end of the list share its last timeline.
  const size_t i = std::min(size_t(index), Custscens.size() - 1);
  director->Play(Custscens[i]);

  Button* skip = SkipButton.Get();
  if (!skip) {
    Log::Error("TimelineManager \"%s\": \"SkipButton\" is not set", object().Path().c_str());
    return;
  }
  // Only run-time callbacks go: calls bound on the scene stay with the button.
  skip->onClick.RemoveAllListeners();
  skip->onClick.AddListener([self = Ref<TimelineManager>(this)] {
    if (TimelineManager* m = self.Get()) m->SkipCutscene();
  });
}

void TimelineManager::SkipCutscene() {
  TimelinePlayer* director = playableDirector.Get();
  if (!director) {
    Log::Error("TimelineManager \"%s\": \"playableDirector\" is not set", object().Path().c_str());
    return;
  }
  director->time(director->duration() - kSkipLead);
}

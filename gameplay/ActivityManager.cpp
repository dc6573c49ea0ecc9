/*
 * Builds the list of activity objects from the children of one parent and keeps at most one of
 * them shown, chosen by the index in the save manager. Init must run before NextActivity or
 * NexActivityUnlock can work, since it fetches the save manager and fills the list both depend on.
 */
#include "gameplay/ActivityManager.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "progress/SaveManager.h"

using namespace vesper;

Ref<ActivityManager> ActivityManager::_Instance;

void ActivityManager::OnCreate() {
  // The first manager created keeps the slot while it lives; once its handle goes empty, the next
  // one created can take it.
  if (!_Instance) _Instance = Ref<ActivityManager>(this);
}

void ActivityManager::Init() {
  saveManager = SaveManager::Instance();
  GetActivites();
  NextActivity();
}

void ActivityManager::GetActivites() {
  // Cleared first, so a repeated Init does not list children twice and entries authored in the
  // scene are dropped.
  Activity.clear();
  if (!Require(Activities, "Activities")) return;  // and there are no activities to show
  const Transform& parent = Activities->transform();
  Activity.reserve(size_t(parent.childCount()));
  for (int i = 0; i < parent.childCount(); ++i) Activity.push_back(parent.GetChild(i)->object().ref());
}

void ActivityManager::GetRefferences() { saveManager = SaveManager::Instance(); }

void ActivityManager::NextActivity() {
  for (const ObjectRef& a : Activity)
    if (a) a->SetActive(false);
  SaveManager* save = saveManager.Get();
  if (!save) {
    Log::Error("ActivityManager \"%s\": no SaveManager; no activity is shown", object().Path().c_str());
    return;
  }
  // The controller reports a saved index outside the list once at start-up; here such an index
  // just leaves every activity hidden.
  const int a = save->Activity();
  // With three children, indexes 0 to 2 are valid; a saved 3 returns here, after the loop above
  // has already hidden everything.
  if (a < 0 || a >= int(Activity.size()) || !Activity[size_t(a)]) return;
  Activity[size_t(a)]->SetActive(true);
}

// Only the saved index changes here; the activity on screen stays until NextActivity runs.
void ActivityManager::NexActivityUnlock(int i) {
  if (SaveManager* save = saveManager.Get())
    save->Activity(i);
  else
    Log::Error("ActivityManager \"%s\": no SaveManager; activity %d not saved", object().Path().c_str(), i);
}

void ActivityManager::Reflect(ComponentType& t) {
  t.Field("Activities", &ActivityManager::Activities)
      .Required()
      .Field("Activity", &ActivityManager::Activity)
      .Op("Init", &ActivityManager::Init)
      .Op("NextActivity", &ActivityManager::NextActivity)
      .Op("NexActivityUnlock", static_cast<void (ActivityManager::*)(int)>(&ActivityManager::NexActivityUnlock))
      .Op("NexActivityUnlock", static_cast<void (ActivityManager::*)()>(&ActivityManager::NexActivityUnlock));
}

#include "gameplay/AllHiddenEvents.h"

#include "platform/core/SceneObject.h"

using namespace vesper;

void AllHiddenEvents::Reflect(ComponentType& t) {
  t.Field("watched", &AllHiddenEvents::watched).Field("OnAllHidden", &AllHiddenEvents::OnAllHidden);
}

void AllHiddenEvents::OnFrame() {
  // Polled rather than told: the walls and bars hide themselves from routines of their own.
  if (fired_ || watched.empty()) return;
  for (const ObjectRef& w : watched) {
    const SceneObject* o = w.Get();
    if (!o || o->activeInHierarchy()) return;
  }
  fired_ = true;
  OnAllHidden.Invoke();
}

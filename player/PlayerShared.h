// What the player's components share: the gameplay controller they all reach through
// `GameManager::instance`, and showing or hiding a button or object that may be unset.
#pragma once

#include "gameplay/GameManager.h"
#include "platform/core/Component.h"

namespace player_detail {

/// The scene's controller, or nullptr with one error line naming `who` (a level without a
/// controller is an authoring error; the step that needed it is skipped).
GameManager* Manager(const vesper::Component& who);

/// Shows or hides the object of `c` when it is set; an unset one is skipped silently (the
/// component that owns the reference names it through Require where the scene must set it).
template <class T>
void ShowObject(const vesper::Ref<T>& c, bool on) {
  if (T* p = c.Get()) p->object().SetActive(on);
}
inline void ShowObject(const vesper::ObjectRef& o, bool on) {
  if (o) o->SetActive(on);
}
/// True when the object of `c` is set and shown.
template <class T>
bool Shown(const vesper::Ref<T>& c) {
  T* p = c.Get();
  return p && p->object().activeInHierarchy();
}

}  // namespace player_detail

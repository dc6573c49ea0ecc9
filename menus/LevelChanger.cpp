/*
 * Publishes itself as the shared instance on its first frame and starts the fade by setting an
 * animator trigger.
 */
#include "menus/LevelChanger.h"

#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"

using namespace vesper;

Ref<LevelChanger> LevelChanger::instance;

void LevelChanger::Reflect(ComponentType& t) {
  t.Field("anim", &LevelChanger::anim)
      .Required()
      .Field("levelToLoad", &LevelChanger::levelToLoad)
      .Op("FadeToLevel", &LevelChanger::FadeToLevel)
      .Op("OnFadeComplete", &LevelChanger::OnFadeComplete);
}

// A later LevelChanger replaces an earlier one here, so callers reach the newest.
void LevelChanger::OnFirstFrame() { instance = Ref<LevelChanger>(this); }

void LevelChanger::FadeToLevel() {
  if (Require(anim, "anim")) anim->SetTrigger("FadeOut");
}

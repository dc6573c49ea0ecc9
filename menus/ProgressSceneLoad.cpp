/*
 * Checks that the scene exists, then runs a routine on the owner that starts the load and updates
 * the bar once a frame.
 */
#include "menus/ProgressSceneLoad.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Slider.h"

using namespace vesper;

namespace {
// The name and the bar handle are taken by value because the routine outlives the call that
// started it.
Routine LoadWithBar(World& world, std::string scene, Ref<Slider> bar, float divisor) {
  auto op = world.System<SceneManager>().LoadSceneAsync(scene);
  while (!op->isDone) {
    // With a divisor of 0.9, progress 0.45 shows as 0.5 and anything from 0.9 up as full.
    if (Slider* s = bar.Get()) s->value(std::clamp(op->progress / divisor, 0.f, 1.f));
    co_await NextFrame{};
  }
}
}  // namespace

bool StartProgressSceneLoad(Component& owner, const std::string& scene, Ref<Slider> bar, float divisor) {
  if (!SceneManager::SceneExists(scene)) {
    Log::Error("%s \"%s\": there is no scene \"%s\" to load; staying on this screen", owner.typeName().c_str(),
               owner.object().Path().c_str(), scene.c_str());
    return false;
  }
  return !owner.StartRoutine(LoadWithBar(owner.world(), scene, bar, divisor)).IsNone();
}

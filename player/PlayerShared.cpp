/*
 * Reads the static `instance` handle afresh on each call and logs on each miss, so callers must
 * test the result for null.
 */
#include "player/PlayerShared.h"

#include "platform/core/Log.h"

namespace player_detail {

GameManager* Manager(const vesper::Component& who) {
  GameManager* gm = GameManager::instance.Get();
  if (!gm)
    vesper::Log::Error("%s \"%s\": the scene has no GameManager; the step is skipped", who.typeName().c_str(),
                       who.object().Path().c_str());
  return gm;
}

}  // namespace player_detail

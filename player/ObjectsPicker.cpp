/*
 * Builds its layer mask on the first frame, then casts one ray a frame and stores the result.
 */
#include "player/ObjectsPicker.h"

#include "platform/core/Log.h"

using namespace vesper;

void ObjectsPicker::Reflect(ComponentType& t) {
  t.Field("pick_layer", &ObjectsPicker::pick_layer)
      .Field("open_layer", &ObjectsPicker::open_layer)
      .Field("layerMask", &ObjectsPicker::layerMask)
      .Field("gameManagerInstance", &ObjectsPicker::gameManagerInstance);
}

void ObjectsPicker::OnFirstFrame() {
  pick_layer = Physics::Mask({8});
  open_layer = Physics::Mask({10});
  gameManagerInstance = GameManager::instance;
  if (!gameManagerInstance) Log::Info("null");
  // Built from layer names, this is the mask the cast uses; the two built from numbers above play
  // no part in it.
  layerMask = int(Physics::Mask(std::vector<std::string>{"PickableObject", "OpenableObject"}));
}

void ObjectsPicker::OnFrame() {
  const Transform& t = transform();
  // Reset first, so a miss does not leave the previous frame's hit behind.
  hit = RaycastHit{};
  Physics::Raycast(t.position(), t.forward(), hit, 10, LayerMask(uint32_t(layerMask)));
}

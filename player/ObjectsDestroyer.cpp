/*
 * Calls DestroyDecals on the listed entries each time the component is enabled.
 */
#include "player/ObjectsDestroyer.h"

#include <string>

using namespace vesper;

void ObjectsDestroyer::Reflect(ComponentType& t) {
  t.Field("destroyableObjects", &ObjectsDestroyer::destroyableObjects).Required();
}

void ObjectsDestroyer::OnEnable() {
  for (size_t i = 0; i < destroyableObjects.size(); ++i) {
    // An unset entry is skipped without stopping the rest; the name carries its index, as in
    // "destroyableObjects[2]".
    if (!Require(destroyableObjects[i], "destroyableObjects[" + std::to_string(i) + "]")) continue;
    destroyableObjects[i]->DestroyDecals();
  }
}

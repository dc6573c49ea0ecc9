// Small volumes the zone components sit on, and a stand-in kind of the player's interactable
// for the aim-assist and the pick volume.
#pragma once

#include <string>

#include "tests/enemy/EnemyFixture.h"

namespace vesper::test {

class InteractableDouble : public Component {
 public:
  bool interacted = false;
  ObjectRef PickableObject;
  int interactCalls = 0;
  void Interact() { ++interactCalls; }
};

class ZonesTest : public EnemyTest {
 protected:
  /// A trigger box of 2 m whose floor-level centre is `at`.
  SceneObject& Volume(const std::string& name, Vec3 at) {
    SceneObject& v = world.CreateObject(name);
    v.transform().SetPosition(at);
    auto& box = v.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 2, 2};
    box.center = {0, 1, 0};
    return v;
  }
  /// Registers the stand-in as a kind of the player's `interactable` (with its own copies of the
  /// fields the enemy code reads, found before the base's), so lookups by that name find it.
  static bool UseInteractableDouble() {
    Registry& r = Registry::Instance();
    if (!r.Find("InteractableDouble")) {
      ComponentType& t = r.Register<InteractableDouble>("InteractableDouble")
                             .Field("interacted", &InteractableDouble::interacted)
                             .Field("PickableObject", &InteractableDouble::PickableObject)
                             .Op("Interact", &InteractableDouble::Interact);
      t.base = r.Find("interactable");
    }
    return r.Find("InteractableDouble")->base != nullptr;
  }
};

}  // namespace vesper::test

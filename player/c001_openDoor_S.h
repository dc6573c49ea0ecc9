// The numbered rig's finder and keyboard router, on a box trigger carried by a moving parent:
// while the parent moves it finds the doors and drawers ("DOOR", "DRAWER") in the box, hangs a
// number label on each, and routes typed digits to them as "sandAnimOpen" and "sandAnimOn"
// messages (1 to 9; "Fire2" held, 10 and up). Leaving them behind takes the labels down.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/core/Routine.h"

class c001_openDoor_S : public vesper::Component {
  VESPER_COMPONENT(c001_openDoor_S, vesper::Component)

 public:
  /// Doors and drawers found, in label order, and their labels.
  std::vector<vesper::ObjectRef> allDoor;
  std::vector<vesper::ObjectRef> keyNumbers;
  /// The label template (a text mesh).
  vesper::ObjectRef keyNumberP;
  bool on = true;
  bool colliderOn = true;
  int keyCount = 0;
  int allCount = 0;
  vesper::Vec3 triggerCollider;
  vesper::Vec3 half;
  vesper::Vec3 parentNowPosition;
  vesper::Vec3 parentLastPosition;
  /// The parent's displacement between the two latest samples; moving while above 0.1.
  float dis = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnTriggerStay(vesper::Collider& other) override;

 private:
  bool Moving() const { return dis > 0.1f; }
  void RouteDigits();
  void Search();
  void Refresh();
  void RemoveAllLabels();
  void ClearWhenLeaving();
  vesper::Routine Sample(float wait);
};

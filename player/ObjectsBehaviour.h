// An older item behaviour kept for scene data: `PickObjects` puts `PickObject` where the hands
// are; the other slots do nothing. No item derives from it.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class ObjectsBehaviour : public vesper::Component {
  VESPER_COMPONENT(ObjectsBehaviour, vesper::Component)

 public:
  vesper::ObjectRef PickObject;
  std::string sentence;
  vesper::ObjectRef PickableObject;

  // Virtual slots in this order.
  virtual void PickObjects();
  virtual void ThrowObjects();
  virtual void AttackObjects();
  virtual void ShowUI(vesper::ObjectRef target);
};

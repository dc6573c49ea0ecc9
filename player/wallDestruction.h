// A breakable wall: axe hits on any wall count into GameManager.dest; the hit that takes the
// count past GameManager.maxdest removes the wall it lands on and starts the count again.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class wallDestruction : public vesper::Component {
  VESPER_COMPONENT(wallDestruction, vesper::Component)

 public:
  void OnCollisionEnter(const vesper::Collision& contact) override;
};

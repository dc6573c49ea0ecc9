// The nun's death: stops both of her machines, plays her death, freezes her body and, when an
// activity is configured, completes it 5 s later. Called by the gun's hit on an object tagged
// "Nun", and bindable on the scene.
#pragma once

#include "gameplay/Activity.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class NunDeath : public vesper::Component {
  VESPER_COMPONENT(NunDeath, vesper::Component)

 public:
  /// The activity her death completes; may be empty.
  vesper::Ref<Activity> activity;

  void NunDie();
  /// In the first level only, switches her sight off.
  void now();
};

// The door behind which a character gets up: opening it sets "getUp" on `Police` and completes
// `act` 8 s later.
#pragma once

#include "gameplay/Activity.h"
#include "player/door.h"

class PoliceTaboot : public door {
  VESPER_COMPONENT(PoliceTaboot, door)

 public:
  vesper::ObjectRef Police;
  vesper::Ref<Activity> act;

  void Use() override;
};

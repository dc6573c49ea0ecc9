// A callback list that runs once per installation: one saved flag ("OneTask") is shared by every
// such component in every scene, so the first one to run closes them all for good.
#pragma once

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"

class OneTimeTask : public vesper::Component {
  VESPER_COMPONENT(OneTimeTask, vesper::Component)

 public:
  vesper::CallbackList OneTask;

  void MyFunc();
};

// The gameplay scene's progress accessor, reached through a static instance that each newly
// loaded scene registers for itself.
#pragma once

#include "platform/core/Component.h"

class SaveManager : public vesper::Component {
  VESPER_COMPONENT(SaveManager, vesper::Component)

 public:
  /// The registered instance, or none once it was destroyed with its scene.
  static SaveManager* Instance() { return _Instance.Get(); }

  int Activity() const;  ///< reads "Activity" (missing reads 0)
  void Activity(int value);
  int Cash() const;  ///< reads "Cash"
  /// Adds `value` to the stored cash: the setter accumulates rather than replaces.
  void Cash(int value);
  /// Does nothing; the controller calls it first in its start-up sequence.
  void Init() {}

  void OnCreate() override;

 private:
  static vesper::Ref<SaveManager> _Instance;
};

// The scene's activity chain: collects the activity objects from their common parent (child i
// is activity index i) and shows the one the saved "Activity" names.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class SaveManager;

class ActivityManager : public vesper::Component {
  VESPER_COMPONENT(ActivityManager, vesper::Component)

 public:
  /// The registered instance, or none once it went with its scene.
  static ActivityManager* Instance() { return _Instance.Get(); }

  vesper::ObjectRef Activities;  ///< parent of the activity objects
  /// Filled by Init from the children of `Activities`, in child order.
  std::vector<vesper::ObjectRef> Activity;

  void OnCreate() override;

  /// Called by the controller's start-up: takes the save manager, collects the activities and
  /// shows the current one.
  void Init();
  /// Hides every activity, then shows the one at the saved activity index.
  void NextActivity();
  /// Saves `i` as the activity index; a following NextActivity shows it.
  void NexActivityUnlock(int i);
  void NexActivityUnlock() {}

 private:
  void GetActivites();
  void GetRefferences();

  static vesper::Ref<ActivityManager> _Instance;
  vesper::Ref<SaveManager> saveManager;
};

// Fires a list once, on the first frame in which every watched object is hidden: a level waits
// on something that leaves the scene by being switched off (a broken wall, a cut bar) with no
// hook of its own to say so.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class AllHiddenEvents : public vesper::Component {
  VESPER_COMPONENT(AllHiddenEvents, vesper::Component)

 public:
  /// The objects waited on; an unset entry never counts as hidden, so a list with one fires never.
  std::vector<vesper::ObjectRef> watched;
  /// Fired once, on the frame the last of `watched` is found hidden.
  vesper::CallbackList OnAllHidden;

  void OnFrame() override;

  bool fired() const { return fired_; }

 private:
  bool fired_ = false;
};

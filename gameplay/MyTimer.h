// The nun countdown: a bar that runs down for a time set by the activity index and, once it is
// empty, releases the nun (shows her and starts her sight).
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace vesper {
class Animator;
}

class MyTimer : public vesper::Component {
  VESPER_COMPONENT(MyTimer, Component)

 public:
  int level = 0;        ///< the activity index read on the first frame
  std::string timetxt;  ///< time left as text, refreshed every frame

  void OnFirstFrame() override;
  void OnFrame() override;

  /// Releases the nun, once.
  void checkTime();

  /// Restarts the count at `seconds` (and the bar's range with it), for a level whose content
  /// wants a longer or shorter countdown than its index gives. Ignored once she is released, and
  /// for a length that is not a positive finite number (logged): a level's content cannot take
  /// her back or release her by it.
  void SetCountdown(float seconds);

  /// The countdown length for an activity index.
  static float CountdownFor(int activity);
  float timeLeft() const { return textCount; }
  bool released() const { return setval; }

 private:
  float textCount = 10;
  vesper::Ref<vesper::Animator> anim;  // the nun's animator, fetched on the first frame; nothing reads it
  bool setval = false;
  bool started_ = false;  // the first frame has run
  float pending_ = -1;    // a SetCountdown that came before the first frame
};

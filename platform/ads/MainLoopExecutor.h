// The ads SDK's way back to the main loop: work posted from any thread (typically an SDK
// callback) runs on the main loop, once per frame, first in the frame (before input is sampled,
// physics steps and any component's per-frame hook).
#pragma once

#include <cstddef>
#include <functional>

namespace vesper::ads {

class MainLoopExecutor {
 public:
  /// Queues `work` for the main loop. Any thread; never runs `work` itself. Work posted while
  /// the queue is being drained runs in the next frame.
  static void Post(std::function<void()> work);
  /// Runs everything queued so far, in posting order (the main loop calls this; tests may).
  /// Returns how many ran.
  static size_t Drain();
  static size_t pending();
  /// Drops whatever is queued (tests; a run that ends).
  static void Clear();
};

}  // namespace vesper::ads

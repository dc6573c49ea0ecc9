// The ads SDK's place in the frame: first in the frame, before input is sampled, the SDK clock follows the
// world's real-time clock (simulated headless), everything due is delivered on the SDK thread,
// and then the main-loop executor is drained. Also passes the world's background/foreground
// changes to the SDK, keeps its screen size current, and suspends input while the SDK covers the
// game.
#pragma once

#include <cstddef>

#include "platform/core/EngineSystem.h"

namespace vesper {
class World;
}

namespace vesper::ads {

class AdsSystem : public EngineSystem {
 public:
  static const size_t kSystemIndex;
  /// Does nothing; calling it keeps this file (and so the system's declaration) in the link.
  static void Link();
  explicit AdsSystem(World& world) : world_(world) {}
  void OnFrameStart() override;
  void OnAppBackground(bool background) override;

 private:
  World& world_;
};

}  // namespace vesper::ads

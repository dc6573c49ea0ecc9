// A guidance trail: a row of sprites that blink in travelling bands. A fade wave turns the
// sprites off one by one, `Speed` seconds apart; when it reaches sprite `NextRound` it starts a
// colour wave from sprite 0 that turns them back on, which in turn starts the next fade wave,
// so bands of `NextRound` off and on sprites run along the trail for as long as it is shown.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace vesper {
class SpriteRenderer;
}

class Trail : public vesper::Component {
  VESPER_COMPONENT(Trail, Component)

 public:
  std::vector<vesper::Ref<vesper::SpriteRenderer>> Pair;  ///< filled on the first frame
  vesper::Color MainColor{1, 1, 1, 1};                    ///< a sprite that is on
  vesper::Color Alpha{0, 0, 0, 0};                        ///< a sprite that is off
  float Speed = 0.5f;                                     ///< seconds between neighbours
  int NextRound = 8;                                      ///< where a wave starts its successor

  void OnFirstFrame() override;

 private:
  vesper::Routine Wave(float speed, bool on);
};

#include "gameplay/Trail.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"

using namespace vesper;

void Trail::OnFirstFrame() {
  Pair.clear();
  for (SpriteRenderer* s : object().GetComponentsInChildren<SpriteRenderer>()) Pair.emplace_back(s);
  // A wave hands over at sprite NextRound; at 0 each new wave would hand over before its first
  // wait, starting waves without end in one frame.
  if (NextRound < 1)
    Log::Error("Trail \"%s\": NextRound is %d; it must be 1 or more, so the trail runs a single wave",
               object().name().c_str(), NextRound);
  StartRoutine(Wave(Speed, false));
}

// Fade and colour waves differ only in the colour they set and the kind they hand over to.
Routine Trail::Wave(float speed, bool on) {
  for (size_t i = 0; i < Pair.size(); ++i) {
    if (NextRound >= 1 && int(i) == NextRound) StartRoutine(Wave(Speed, !on));
    // A sprite removed from the trail at run time leaves a gap in the band, nothing more.
    if (SpriteRenderer* s = Pair[i].Get()) s->color = on ? MainColor : Alpha;
    co_await WaitSeconds{speed};
  }
}

void Trail::Reflect(ComponentType& t) {
  t.Field("Pair", &Trail::Pair)
      .Field("MainColor", &Trail::MainColor)
      .Field("Alpha", &Trail::Alpha)
      .Field("Speed", &Trail::Speed)
      .Field("NextRound", &Trail::NextRound);
}

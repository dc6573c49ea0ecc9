// Any bytes as a .sfx.json sound description; an accepted one is sampled.
#include <cmath>

#include "platform/audio/SoundClip.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesper;
  fuzz::Setup();
  SoundClip clip;
  std::string error;
  bool ok = SynthesizeClip("Fuzz.sfx.json", fuzz::Text(data, size), clip, error);
  fuzz::RequireMessage(ok, error);
  if (ok) {
    for (float s : clip.samples)
      if (!std::isfinite(s)) __builtin_trap();
    (void)clip.SampleAt(clip.frames() * 0.5, 0, true);
  }
  return 0;
}

// Any bytes as a .clip.json file; an accepted clip is sampled across and beyond its length.
#include "platform/anim/AnimationClip.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesper;
  fuzz::Setup();
  std::string error;
  auto clip = AnimationClip::FromJson("Fuzz.clip.json", fuzz::Text(data, size), error);
  fuzz::RequireMessage(clip != nullptr, error);
  if (!clip) return 0;
  for (double t : {-1.0, 0.0, 0.5 * clip->length, double(clip->length), clip->length * 2.5 + 0.1})
    for (const AnimCurve& c : clip->curves) (void)c.Evaluate(float(clip->LocalTime(t)));
  return 0;
}

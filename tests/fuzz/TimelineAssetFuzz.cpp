// Any bytes as a .timeline.json file.
#include "platform/anim/TimelineAsset.h"
#include "tests/fuzz/FuzzSupport.h"

// Parses the input as text, taking a null timeline as a refusal; an accepted one is dropped
// without being played.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesper;
  fuzz::Setup();
  std::string error;
  auto timeline = TimelineAsset::FromJson("Fuzz.timeline.json", fuzz::Text(data, size), error);
  fuzz::RequireMessage(timeline != nullptr, error);
  return 0;
}

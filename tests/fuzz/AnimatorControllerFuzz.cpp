// Any bytes as a .controller.json file.
#include "platform/anim/AnimatorController.h"
#include "tests/fuzz/FuzzSupport.h"

// Checks only that a refused controller comes with an error message; an accepted one is dropped
// without being used.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesper;
  fuzz::Setup();
  std::string error;
  auto ctrl = AnimatorController::FromJson("Fuzz.controller.json", fuzz::Text(data, size), error);
  fuzz::RequireMessage(ctrl != nullptr, error);
  return 0;
}

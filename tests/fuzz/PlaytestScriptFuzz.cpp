// Any bytes as a playtest script: parsed, or refused with "FILE:LINE: message".
#include "platform/script/PlaytestScript.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesper;
  fuzz::Setup();
  PlaytestScript script;
  std::string error;
  bool ok = script.Parse(fuzz::Text(data, size), "fuzz.vps", &error);
  fuzz::RequireMessage(ok, error);
  if (!ok && error.rfind("fuzz.vps:", 0) != 0) __builtin_trap();
  if (ok) (void)script.FirstScene();
  return 0;
}

// Any bytes as a .wav file.
#include "platform/audio/SoundClip.h"
#include "tests/fuzz/FuzzSupport.h"

// Decodes the raw bytes from memory and traps if an accepted clip has other than one or two
// channels.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesper;
  SoundClip clip;
  std::string error;
  bool ok = DecodeWav(data, size, clip, error);
  fuzz::RequireMessage(ok, error);
  if (ok && (clip.channels < 1 || clip.channels > 2)) __builtin_trap();
  return 0;
}

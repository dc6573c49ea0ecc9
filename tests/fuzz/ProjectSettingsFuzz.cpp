// Any bytes as content/project.json. A refused file leaves the settings as they were.
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/scene/ProjectSettings.h"
#include "tests/fuzz/FuzzSupport.h"

// Passes the input through a real file into the shared settings, then traps if a refusal changed a
// compared field or its message does not start with the path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesper;
  static const std::string path = "/tmp/vesper-fuzz-project-" + std::to_string(getpid()) + ".json";
  {
    // The inner scope closes the stream, so the bytes are flushed before Load opens the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  // A copy, because a reference could follow the load and be compared with itself.
  const ProjectSettings before = ProjectSettings::Get();
  std::string error;
  bool ok = ProjectSettings::Load(path, &error);
  fuzz::RequireMessage(ok, error);
  if (!ok) {
    if (error.rfind(path + ":", 0) != 0) __builtin_trap();
    const ProjectSettings& after = ProjectSettings::Get();
    if (after.tags() != before.tags() || after.appIdentifier() != before.appIdentifier()) __builtin_trap();
    for (int i = 0; i < 32; ++i)
      if (after.LayerName(i) != before.LayerName(i)) __builtin_trap();
  }
  if (!ProjectSettings::Get().HasTag("Untagged")) __builtin_trap();
  std::remove(path.c_str());
  return 0;
}

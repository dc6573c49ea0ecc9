#include "app/headless/Cli.h"

#include <cstdio>

namespace vesper::app {
int RunCli(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::fprintf(stderr, "vesper: not built yet\n");
  return 2;
}
}  // namespace vesper::app

// Entry point of the `vesper` executable: the game in a window, or headless.
#include "app/boot/Boot.h"
#include "app/headless/Cli.h"

int main(int argc, char** argv) {
  vesper::Boot();
#ifdef VESPER_HAVE_WINDOW
  return vesper::app::RunCli(argc, argv, &vesper::app::RunWindow);
#else
  return vesper::app::RunCli(argc, argv);
#endif
}

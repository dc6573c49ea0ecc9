// Entry point of the `vesper` executable: the game in a window, or headless.
#include "app/headless/Cli.h"

int main(int argc, char** argv) { return vesper::app::RunCli(argc, argv); }

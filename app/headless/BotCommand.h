// `vesper bot`: plays one level headless through the player's own input, following the level's
// plan (content/levels/ActivityNN.plan.json, or its guidance trail), and says whether it won or
// lost and how much game time that took.
#pragma once

#include <string>

namespace vesper::app {

/// `vesper bot --level N [--mode M] --goal win|lose [--plan FILE] [--dt S] [--seed N]
/// [--record FILE] [--limit S] [--log FILE] [--verbose]`; argv[0] is "bot". RunCli has loaded
/// the project settings. Returns 0 when the goal was reached, 1 when it was not (the other
/// outcome, a step that stuck, the plan ran out, the time limit), 2 for a bad command line or
/// plan.
int RunBotCommand(int argc, char** argv);

}  // namespace vesper::app

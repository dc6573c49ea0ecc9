// The bot's run: the level chosen as the level selection chooses it (in a settings store kept in
// memory, so nothing saved changes), the scene loaded, and the world stepped at a fixed frame
// time with the driver feeding input before each frame, until the win or lose panel shows, a
// step sticks or the plan runs out.
#include "app/headless/BotCommand.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/headless/BotDriver.h"
#include "app/headless/BotPlan.h"
#include "app/headless/CommandLine.h"
#include "app/headless/RunRecorder.h"
#include "gameplay/GameManager.h"
#include "platform/ads/AdsSdk.h"
#include "platform/ads/ConsentInformation.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/scene/SceneManager.h"
#include "platform/script/StateHash.h"
#include "platform/store/SettingsStore.h"

namespace vesper::app {

namespace {

// Goes to stdout for --help and to stderr after the message for a bad option. The defaults quoted
// here are typed by hand, so keep them in step with kBotDt and the starting values in
// RunBotCommand.
constexpr const char* kUsage =
    "usage: vesper bot --level N [--mode M] --goal win|lose [--plan FILE] [--dt S] [--seed N]\n"
    "                  [--record FILE] [--limit S] [--log FILE] [--verbose]\n"
    "  plays level N (1..10) of mode M (1 or 2, default 1) headless through the player's input,\n"
    "  following content/levels/ActivityNN.plan.json (NN = 10 * (M - 1) + N - 1) or, without one,\n"
    "  the level's guidance trail; exit 0 when the goal was reached, 1 when not, 2 for bad input\n"
    "  --plan FILE    another plan file\n"
    "  --dt S         fixed frame time (default 0.04)\n"
    "  --seed N       seed of the random generator (default 1)\n"
    "  --record FILE  write the run as a recording that `vesper --replay FILE` repeats\n"
    "  --limit S      give up after S seconds of game time (default 400)\n"
    "  --log FILE     append every log line to FILE\n"
    "  --verbose      print each step as it starts, and the game's log\n";

/// The frame time bot runs step by unless told otherwise: two physics steps a frame. Faster
/// frames change nothing a plan relies on; slower ones let the nun's reach and the interaction
/// ray skip past things (see docs/levels.md).
constexpr double kBotDt = 0.04;
// Counted in frame time: at the default 0.04 s this is about 250 frames.
constexpr double kGraceSeconds = 10;  // after the last step, for a delayed outcome

// Returns the exit code for bad input, so a caller can report and leave in one statement.
int Usage(const std::string& message) {
  std::fprintf(stderr, "vesper bot: %s\n%s", message.c_str(), kUsage);
  return 2;
}

enum class Outcome { None, Win, Lose };

// Judges the run by what the player would see: a panel counts only when it and its parents are
// active. A missing GameManager or panel reads as undecided.
Outcome Current(World& world) {
  GameManager* gm = world.FindComponent<GameManager>();
  if (!gm) return Outcome::None;
  // The lose panel first: a level lost and then won by a late trigger is still lost.
  if (gm->losePanel && gm->losePanel->activeInHierarchy()) return Outcome::Lose;
  if (gm->winPanel && gm->winPanel->activeInHierarchy()) return Outcome::Win;
  return Outcome::None;
}

const char* Name(Outcome o) { return o == Outcome::Win ? "win" : o == Outcome::Lose ? "lose" : "none"; }

std::string StepName(const BotPlan& plan, const std::string& list, const std::vector<BotStep>& steps, size_t i) {
  if (i >= steps.size()) return list + " plan's end";
  const BotStep& s = steps[i];
  std::string where = s.line ? plan.file + ":" + std::to_string(s.line) : plan.file;
  return list + " step " + std::to_string(i + 1) + " of " + std::to_string(steps.size()) + " (" + where + ": " +
         s.text + ")";
}

// Accepts a number above lo and up to hi, and leaves out untouched on failure. The whole text must
// be the number, so "0.04s" fails at the "s" and an empty text fails because nothing was read.
// Writing the test as !(d > lo) also turns away NaN.
bool ParseSeconds(const char* v, double lo, double hi, double& out) {
  if (!v) return false;
  char* end = nullptr;
  const double d = std::strtod(v, &end);
  if (!end || *end || end == v || !(d > lo) || d > hi) return false;
  out = d;
  return true;
}

}  // namespace

// Checks the options and the plan before it touches any setting, then prepares the store and
// devices, loads the scene, steps it until something ends the run, and reports.
int RunBotCommand(int argc, char** argv) {
  int level = 0, mode = 1;
  std::string goal, planFile, record, logFile;
  double dt = kBotDt, limit = 400;
  uint64_t seed = 1;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Consumes the next argument even when it starts with dashes. At the end of the command line
    // it gives null and leaves i alone, so whatever receives the value must treat null as missing.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--level" || a == "--mode") {
      if (const char* error = ParseLevelOption(a, value(), level, mode)) return Usage(error);
    } else if (a == "--goal") {
      const char* v = value();
      if (!v || (std::string(v) != "win" && std::string(v) != "lose")) return Usage("--goal needs win or lose");
      goal = v;
    } else if (a == "--plan") {
      if (!TakeText(value(), planFile)) return Usage("--plan needs a file");
    } else if (a == "--dt") {
      if (!ParseSeconds(value(), 0, 0.1, dt))
        return Usage("--dt needs a frame time in seconds, above 0 and at most 0.1");
    } else if (a == "--limit") {
      if (!ParseSeconds(value(), 0, 36000, limit)) return Usage("--limit needs seconds of game time above 0");
    } else if (a == "--seed") {
      int s = 0;
      // The seed is parsed as an int, hence the upper bound, and widened afterwards.
      if (!ParseIntInRange(value(), 0, 2147483647, s)) return Usage("--seed needs a non-negative integer");
      seed = uint64_t(s);
    } else if (a == "--record") {
      if (!TakeText(value(), record)) return Usage("--record needs a file");
    } else if (a == "--log") {
      if (!TakeText(value(), logFile)) return Usage("--log needs a file");
    } else if (a == "--verbose") {
      verbose = true;
    } else {
      return Usage("unknown argument \"" + a + "\"");
    }
  }
  // Levels count from 1, so the initial 0 means that none was given.
  if (!level) return Usage("which level? give --level N (and --mode M)");
  if (goal.empty()) return Usage("give --goal win or --goal lose");

  // Activities count from 0 with ten to a mode: level 3 of mode 2 is 1 * 10 + 2 = 12.
  const int activity = (mode - 1) * 10 + (level - 1);
  BotPlan plan;
  std::string error;
  const std::string contentPlan = AssetCache::ContentRoot() + "/levels/" + BotPlanFileName(activity);
  // An explicit --plan wins, then the level's own plan file if it exists; only when both are
  // absent is the default plan used.
  if (planFile.empty() && std::filesystem::exists(contentPlan)) planFile = contentPlan;
  if (planFile.empty()) {
    plan = DefaultBotPlan(activity);
  } else if (!LoadBotPlan(planFile, plan, error)) {
    std::fprintf(stderr, "vesper bot: %s\n", error.c_str());
    return 2;
  }
  // A plan with a negative activity is tied to no level and passes; any other must match the level
  // asked for.
  if (plan.activity >= 0 && plan.activity != activity) {
    std::fprintf(stderr, "vesper bot: %s is the plan of activity %d; level %d of mode %d is activity %d\n",
                 plan.file.c_str(), plan.activity, level, mode, activity);
    return 2;
  }
  const bool wantWin = goal == "win";
  // A reference into plan, which the failure messages still read after the loop, so plan must stay
  // alive and unchanged.
  const std::vector<BotStep>& steps = wantWin ? plan.win : plan.lose;

  if (!logFile.empty() && !Log::OpenFile(logFile)) return Usage("--log \"" + logFile + "\": cannot open the file");
  // The game's own lines would drown the report; they are kept for a failure's last words.
  Log::SetStderr(false);

  // The level is chosen as the level selection does it, in a store kept in memory.
  SettingsStore& store = SettingsStore::Instance();
  // Has to come before the SetInt calls, or the bot's choice of level would land in the saved
  // settings.
  store.OpenInMemory();
  store.SetInt("Mode", mode - 1);
  // The stored values are zero-based: level 3 of mode 2 gives Mode 1, CurrentLevel02 2,
  // UnlockedLevel02 2 and Activity 12.
  store.SetInt(mode == 1 ? "CurrentLevel01" : "CurrentLevel02", level - 1);
  store.SetInt(mode == 1 ? "UnlockedLevel01" : "UnlockedLevel02", level - 1);
  store.SetInt("Activity", activity);
  Device::SetHeadless(true);
  ads::AdsSdk::Configure({});
  ads::AdsSdk::SetHeadless(true);
  // GDPRScript shows its form only while consent is Required, so this status keeps the form from
  // covering the controls.
  ads::ConsentInformation::SetConfiguredStatus(ads::ConsentStatus::NotRequired);
  // The loop below stops on a quit request, so one left over from earlier would end the run before
  // its first frame.
  Device::ResetQuit();

  std::printf("bot: level %d of mode %d (Activity%02d), goal %s, plan %s\n", level, mode, activity, goal.c_str(),
              plan.file.c_str());
  World world(seed);
  // The store and the headless switches are set by now because components may read them as the
  // scene starts.
  if (!world.System<SceneManager>().LoadNow("GamePlay", &error)) {
    std::fprintf(stderr, "vesper bot: scene GamePlay: %s\n", error.empty() ? "it did not load" : error.c_str());
    return 2;
  }

  std::optional<RunRecorder> recorder;
  if (!record.empty()) {
    // The recording carries the same seed and frame time as this run; a replay with others would
    // drift away from it.
    RunOptions o;
    o.headless = true;
    o.seed = seed;
    o.dt = dt;
    recorder.emplace(record, o);
  }
  // The driver copies the steps but only refers to the world, so it is declared after the world
  // and destroyed before it.
  BotDriver driver(world, steps, activity);
  driver.SetVerbose(verbose);

  const auto wallStart = std::chrono::steady_clock::now();
  uint64_t frames = 0;
  double graceLeft = kGraceSeconds;
  Outcome outcome = Outcome::None;
  std::string failure;
  while (true) {
    // The outcome is tested first, so a panel that showed in the last frame counts even if the
    // driver stuck or the time ran out in that same frame. Each later break sets failure, which
    // the report relies on when there is no outcome.
    outcome = Current(world);
    if (outcome != Outcome::None) break;
    if (driver.stuck()) {
      failure = StepName(plan, goal, steps, driver.stepIndex()) + " stuck: " + driver.failure();
      break;
    }
    if (driver.finished()) {
      // Lifts only what is still down, so repeating it each frame does no harm. The world goes on
      // stepping while the grace time runs down.
      driver.ReleaseAll();
      graceLeft -= dt;
      if (graceLeft < 0) {
        failure = "the " + goal + " plan ran through its " + std::to_string(steps.size()) +
                  " steps and no outcome came within " + std::to_string(int(kGraceSeconds)) + " s";
        break;
      }
    }
    // Measured in unscaled time, so a game that has paused itself still reaches the limit.
    if (world.time().unscaledTime >= limit) {
      failure = "no outcome within the limit of " + std::to_string(int(limit)) + " s, during " +
                StepName(plan, goal, steps, driver.stepIndex());
      break;
    }
    if (Device::quitRequested()) {
      failure = "the game quit during " + StepName(plan, goal, steps, driver.stepIndex());
      break;
    }
    // Input is fed before the step so that this frame sees it. The recorder opens its frame after
    // the feeding and closes it after the step.
    driver.BeforeFrame(float(dt));
    if (recorder) recorder->BeginFrame(world);
    world.Step(float(dt));
    if (recorder) recorder->EndFrame(dt, true);
    ++frames;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double gameTime = world.time().time;

  // None equals neither goal, so a run without an outcome is never counted as reached.
  const bool reached = outcome == (wantWin ? Outcome::Win : Outcome::Lose);
  if (outcome != Outcome::None) {
    std::printf("bot: %s after %.2f s of game time (%llu frames of %g s, %.2f s of wall time)\n", Name(outcome),
                gameTime, static_cast<unsigned long long>(frames), dt, wall);
    if (!reached)
      failure = std::string("the level was ") + (outcome == Outcome::Win ? "won" : "lost") + " during " +
                StepName(plan, goal, steps, driver.stepIndex()) + ", but the goal was " + goal;
  } else {
    std::printf("bot: no outcome after %.2f s of game time (%llu frames of %g s, %.2f s of wall time)\n", gameTime,
                static_cast<unsigned long long>(frames), dt, wall);
  }
  const std::string hash = FormatStateHash(StateHash(world));
  std::printf("state hash: %s\n", hash.c_str());
  // Pushes the report out before anything goes to stderr, which keeps the order right when both
  // streams share one output.
  std::fflush(stdout);
  // Finish gets the hash printed above. If the recording cannot be completed the exit code is 2,
  // even when the goal was reached.
  if (recorder && !recorder->Finish(hash, &error)) {
    std::fprintf(stderr, "vesper bot: --record: %s\n", error.c_str());
    return 2;
  }
  if (reached) return 0;
  std::fprintf(stderr, "vesper bot: goal %s not reached: %s\n", goal.c_str(), failure.c_str());
  // What the player was last told: a refused door or pick says why here.
  if (GameManager* gm = world.FindComponent<GameManager>(); gm && gm->infoText)
    std::fprintf(stderr, "the info line reads \"%s\"\n", gm->infoText->text.c_str());
  if (!verbose) {
    // The game's last words, for whoever reads the failure.
    std::vector<LogLine> lines = Log::Lines();
    // Keeps the last 8 lines: 30 lines start at 22, while 5 start at 0. The test avoids an
    // unsigned subtraction that would wrap round.
    const size_t from = lines.size() > 8 ? lines.size() - 8 : 0;
    if (from < lines.size()) std::fprintf(stderr, "the game's last log lines:\n");
    for (size_t i = from; i < lines.size(); ++i)
      std::fprintf(stderr, "  [%.2f] %s\n", lines[i].gameTime, lines[i].text.c_str());
  }
  Log::EnableTrace(false);
  Log::CloseFile();
  return 1;
}

}  // namespace vesper::app

/*
 * Turns the arguments of a run into a RunOptions, or into one error sentence for the caller to
 * print. A table maps each flag's name to whether it takes a value and to a function that checks
 * the value and stores it. ParseRunOptions walks the arguments once through that table, then tests
 * the combinations that no single flag can judge. It reads no files and starts nothing, so whether
 * a scene or script exists is left to the caller. The help text is kept by hand beside the table,
 * and the small parsers at the end work on C strings that may be null.
 */
#include "app/headless/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string_view>

#include "platform/script/PlaytestScript.h"
#include "platform/script/ScriptVerbs.h"

namespace vesper::app {

namespace {

// Accepts a number only when it fills the whole text: "12x" stops at the x and fails, as do "", "
// 12", "+12" and a value too large for T. The output may already hold the 12 of "12x" when this
// returns false, so use it only on success.
template <class T>
bool ParseWhole(std::string_view s, T& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// Fractions and exponents such as "0.5" or "1e-3" pass. std::from_chars also reads "inf" and "nan"
// as numbers, so the isfinite test is what keeps an endless or meaningless duration out.
bool ParsePositiveSeconds(std::string_view s, double& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size() && std::isfinite(out) && out > 0;
}

// One row of the flag table. `apply` returns false with `why` set to the bare reason;
// ParseRunOptions puts the flag and its value in front. For a flag without a value, `value`
// arrives empty.
struct Flag {
  bool takesValue;
  std::function<bool(RunOptions&, const std::string& value, std::string& why)> apply;
};

const std::map<std::string, Flag, std::less<>>& Flags() {
  // The short lambdas lean on two idioms. `return o.trace = true` stores the setting and returns
  // that same true as success; `return o.scene = v, true` and `return why = "...", false` use the
  // comma operator to assign first and then return the second operand. Built on the first call and
  // shared afterwards.
  static const std::map<std::string, Flag, std::less<>> flags = {
      {"--headless", {false, [](RunOptions& o, const std::string&, std::string&) { return o.headless = true; }}},
      {"--scene", {true, [](RunOptions& o, const std::string& v, std::string&) { return o.scene = v, true; }}},
      {"--seconds",
       {true,
        [](RunOptions& o, const std::string& v, std::string& why) {
          double s = 0;
          if (!ParsePositiveSeconds(v, s)) return why = "expected a positive number of seconds", false;
          o.seconds = s;
          return true;
        }}},
      {"--frames",
       {true,
        [](RunOptions& o, const std::string& v, std::string& why) {
          // Positive, as --seconds is: a run of no frames runs nothing.
          long long n = 0;
          if (!ParseWhole(v, n) || n <= 0) return why = "expected a positive whole number of frames", false;
          o.frames = n;
          return true;
        }}},
      {"--dt",
       {true,
        [](RunOptions& o, const std::string& v, std::string& why) {
          double s = 0;
          // The limit itself is allowed: "1" passes and "1.5" does not.
          if (!ParsePositiveSeconds(v, s) || s > 1) return why = "expected a frame time in seconds, at most 1", false;
          o.dt = s;
          return true;
        }}},
      {"--seed",
       {true,
        [](RunOptions& o, const std::string& v, std::string& why) {
          if (!ParseWhole(v, o.seed)) return why = "expected a non-negative integer", false;
          // Remembered apart from the number, so that a seed equal to the default still counts as
          // given when --replay looks for clashes.
          o.seedGiven = true;
          return true;
        }}},
      {"--save-dir", {true, [](RunOptions& o, const std::string& v, std::string&) { return o.saveDir = v, true; }}},
      {"--fresh-save", {false, [](RunOptions& o, const std::string&, std::string&) { return o.freshSave = true; }}},
      {"--script", {true, [](RunOptions& o, const std::string& v, std::string&) { return o.script = v, true; }}},
      {"--record", {true, [](RunOptions& o, const std::string& v, std::string&) { return o.record = v, true; }}},
      {"--replay", {true, [](RunOptions& o, const std::string& v, std::string&) { return o.replay = v, true; }}},
      {"--fail-fast", {false, [](RunOptions& o, const std::string&, std::string&) { return o.failFast = true; }}},
      {"--log", {true, [](RunOptions& o, const std::string& v, std::string&) { return o.logFile = v, true; }}},
      {"--trace", {false, [](RunOptions& o, const std::string&, std::string&) { return o.trace = true; }}},
      {"--network",
       {true,
        [](RunOptions& o, const std::string& v, std::string& why) {
          if (v != "on" && v != "off") return why = "expected on or off", false;
          o.network = v == "on";
          return true;
        }}},
      {"--ads",
       {true,
        [](RunOptions& o, const std::string& v, std::string& why) {
          // The result is tested for an error, not for success: when it holds something, that is
          // the message to report. The raw text is kept next to the parsed settings.
          if (auto err = ads::ParseAdsConfig(v, o.ads)) return why = *err, false;
          o.adsFlag = v;
          return true;
        }}},
      {"--consent",
       {true,
        [](RunOptions& o, const std::string& v, std::string& why) {
          o.consent = ads::ParseConsentStatus(v);
          // An unreadable status leaves `consent` unset. Unset is also how RunCli knows that the
          // flag was not given and picks its own default.
          if (!o.consent) return why = "expected required, not_required, obtained or unknown", false;
          o.consentFlag = v;
          return true;
        }}},
      {"--fullscreen", {false, [](RunOptions& o, const std::string&, std::string&) { return o.fullscreen = true; }}},
      {"--size",
       {true,
        [](RunOptions& o, const std::string& v, std::string& why) {
          size_t x = v.find('x');
          int w = 0, h = 0;
          // The missing "x" has to be tested first, since the two substr calls rely on a real
          // position. "1280x720" splits into 1280 and 720; in "1280x720x2" the second half is
          // "720x2", which ParseWhole refuses. Zero is refused too, because RunCli reads a nonzero
          // width as "--size was given".
          if (x == std::string::npos || !ParseWhole(std::string_view(v).substr(0, x), w) ||
              !ParseWhole(std::string_view(v).substr(x + 1), h) || w <= 0 || h <= 0 || w > 16384 || h > 16384)
            return why = "expected WIDTHxHEIGHT, e.g. 1280x720", false;
          o.width = w;
          o.height = h;
          return true;
        }}},
      {"--screenshot",
       {true, [](RunOptions& o, const std::string& v, std::string&) { return o.screenshot = v, true; }}},
      {"--stats", {false, [](RunOptions& o, const std::string&, std::string&) { return o.stats = true; }}},
      {"--gles", {false, [](RunOptions& o, const std::string&, std::string&) { return o.gles = true; }}},
      {"--quality",
       {true,
        [](RunOptions& o, const std::string& v, std::string& why) {
          if (v != "low" && v != "high") return why = "expected low or high", false;
          o.quality = v;
          return true;
        }}},
  };
  return flags;
}

}  // namespace

// Starts from fresh defaults, so nothing of the caller's earlier options survives. Arguments apply
// from left to right, and a repeated --scene keeps the last name. On false, `error` is set and
// `out` may be half filled; don't run with it.
bool ParseRunOptions(int argc, char** argv, RunOptions& out, std::string& error) {
  out = RunOptions{};
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool inlineValue = false;
    // Splits at the first "=", so "--ads=fill=1,latency=2" gives the flag "--ads" and the value
    // "fill=1,latency=2". The value is taken before `arg` is cut down to the name. "--scene="
    // counts as having a value, an empty one.
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      inlineValue = true;
    }
    auto it = Flags().find(arg);
    if (it == Flags().end()) {
      error = arg.rfind("-", 0) == 0 ? "unknown flag \"" + arg + "\"" : "unexpected argument \"" + arg + "\"";
      return false;
    }
    const Flag& flag = it->second;
    if (flag.takesValue && !inlineValue) {
      // "--scene --trace" is a forgotten value, not a scene named "--trace".
      if (i + 1 >= argc || std::string_view(argv[i + 1]).rfind("--", 0) == 0) {
        error = arg + " needs a value";
        return false;
      }
      // Advancing `i` keeps the value from being read as an argument of its own. A single dash
      // gets this far, so "--frames -5" is reported as a bad number; a value that begins with two
      // dashes must be written inline, as in "--log=--name".
      value = argv[++i];
    } else if (!flag.takesValue && inlineValue) {
      error = arg + " takes no value";
      return false;
    }
    std::string why;
    if (!flag.apply(out, value, why)) {
      error = arg + " \"" + value + "\": " + why;
      return false;
    }
  }
  // Checked after the loop so that the order of the flags doesn't matter; the first clash in the
  // list is the one named. The frame time has no "given" mark and is compared exactly with 1.0 /
  // 60.0, which must stay equal to the default in RunOptions or plain replays would be refused.
  // Typing --dt 0.016667 differs from it and clashes.
  if (!out.replay.empty()) {
    // A replay's scene, seed, frame time, settings and length are the recording's own.
    const char* clash = !out.record.empty()    ? "--record"
                        : !out.script.empty()  ? "--script"
                        : !out.scene.empty()   ? "--scene"
                        : out.seconds          ? "--seconds"
                        : out.frames           ? "--frames"
                        : out.seedGiven        ? "--seed"
                        : out.network          ? "--network"
                        : out.freshSave        ? "--fresh-save"
                        : out.dt != 1.0 / 60.0 ? "--dt"
                                               : nullptr;
    if (clash) {
      error = std::string("--replay takes the run's setup from the recording; drop ") + clash;
      return false;
    }
  }
  // Neither is fine and means no limit. The parsers above refuse zero, so a set value is a real
  // limit.
  if (out.seconds && out.frames) {
    error = "give --seconds or --frames, not both";
    return false;
  }
  return true;
}

// The flag descriptions are plain text, not generated from Flags(), so a new or changed flag has
// to be edited here as well.
std::string UsageText() {
  std::string text = R"(usage:
  vesper [--scene NAME] [window flags]          play in a window
  vesper --headless --scene NAME [run flags]    run without a window
  vesper --headless --script FILE [run flags]   run a playtest script (its first load picks the scene)
  vesper --replay FILE                          play a recording back headless and check its state hash
  vesper prefs list [--save-dir DIR]            show every stored setting
  vesper prefs get KEY [--save-dir DIR]         print one setting
  vesper prefs set KEY VALUE [--save-dir DIR]   store a setting; VALUE is int:N, float:X, string:TEXT or an integer
  vesper validate SCENE|FILE...                 check scenes and prefab files for authoring errors
  vesper navmesh SCENE --png FILE               bake a scene's navigation mesh and draw it
  vesper map --level N [--mode M] --png FILE    draw a level from above: mesh, items, locks, patrol, trail, goal
  vesper bot --level N [--mode M] --goal win|lose  play a level through the input by its plan (vesper bot --help)
  vesper --help                                 this text

run flags:
  --headless          no window: fixed frame time, simulated clock, deterministic for a seed and script
  --scene NAME        scene to start in, by name (from content/scenes/)
  --seconds S         stop after S seconds of unscaled time (without a limit or script: until Ctrl+C)
  --frames N          stop after N frames
  --dt S              fixed frame time of a headless run (default 0.016667)
  --seed N            seed of the random generator (default 1)
  --save-dir DIR      folder of the settings store (default $XDG_DATA_HOME/vesper)
  --fresh-save        remove the settings store first, so the run starts from defaults
  --script FILE       run a playtest script between frames; the run ends with it
  --fail-fast         end the script at the first failed expect
  --log FILE          also append every log line to FILE
  --trace             print engine events (scene loaded, shown/hidden, time scale, settings written) on stdout
  --network on|off    pretend the network is reachable or not
  --ads fill=F,latency=S[,fail=CODE][,reward=N][,seed=K][,close=S]
                      how the offline ads SDK answers: fill rate 0..1 (default 1), load latency in
                      seconds (0.5), the failed loads' code (no_fill, network, invalid_request,
                      internal or 0..3), the reward amount (10), the fill seed (1), seconds a
                      full-screen advert runs before it can be closed (headless: closes itself; 5)
  --consent STATUS    what consent updates report: required, not_required, obtained or unknown
                      (default: required in a window, not_required headless)
  --record FILE       write the run's setup, input events and final state hash to FILE (window runs too)
  --replay FILE       replay a recording headless; exit 1 when it does not end in the recorded state

window flags:
  --fullscreen        fill the screen
  --size WxH          window size in pixels
  --screenshot FILE   write the last frame as a PNG and quit (with --frames)
  --frames N          quit after N frames
  --stats             show frame statistics
  --gles              draw through an OpenGL ES 3.0 context (as phones do) instead of OpenGL 3.3
  --quality low|high  high: shadows, bloom, film grain, MSAA; low: the plain picture for weak devices
                      (default: the saved setting "GraphicsQuality", else high)

exit codes: 0 success, 1 a playtest expectation failed or the script was cut short (validate: a file
has findings), 2 bad command line, script or scene, 3 no window or OpenGL 3.3 (or ES 3.0) context could be made.
The content folder: $VESPER_CONTENT if set, else ./content, else a content/ folder beside the
executable or up to four folders above it, else the checkout the build was made from.

playtest script verbs (one per line; # starts a comment; "double quotes" group words):
)";
  // The verbs come from their own registry, so their help follows whatever it lists. The text
  // before ends in a newline, which puts the first verb on a line of its own.
  for (const ScriptVerb* v : ScriptVerbs::All()) text += "  " + v->usage + "\n";
  text += R"(OBJECT is a name, a path A/B/C from a root, @Component, @Component#N (N-th, from 0),
@Component.field or @Component.field[i] (the object a reference field points at).
)";
  return text;
}

// Leaves `out` alone on failure. Looser than ParseWhole at the front: strtol skips leading spaces
// and takes a plus sign, so " 7" and "+7" both give 7.
bool ParseIntInRange(const char* text, int lo, int hi, int& out) {
  if (!text) return false;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  // `end == text` catches the empty string, where `*end` is already the terminator and looks like
  // a complete parse. The range is tested on the long, before the cast to int could cut digits
  // off.
  if (!end || *end || end == text || v < lo || v > hi) return false;
  out = int(v);
  return true;
}

// Returns null on success, else a fixed message that needs no freeing. Any flag other than
// "--level" is handled as --mode, so call it for those two alone. A null value, as when the flag
// comes last, gets the same message as a bad number: "11" for a level fails and leaves `level` as
// it was.
const char* ParseLevelOption(const std::string& flag, const char* value, int& level, int& mode) {
  if (flag == "--level")
    return ParseIntInRange(value, 1, 10, level) ? nullptr : "--level needs a level number from 1 to 10";
  return ParseIntInRange(value, 1, 2, mode) ? nullptr : "--mode needs 1 or 2";
}

// Treats a missing value and an empty one alike: both return false and keep the old `out`.
bool TakeText(const char* value, std::string& out) {
  if (!value || !*value) return false;
  out = value;
  return true;
}

}  // namespace vesper::app

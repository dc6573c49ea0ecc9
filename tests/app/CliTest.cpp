// The built `vesper` executable end to end: exit codes, usage, prefs, traces and script runs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The code starts at -1, so a result that was never filled in cannot pass for a successful exit.
struct Result {
  int code = -1;
  std::string out;
  std::string err;
};

// A file that cannot be opened gives an empty string, not an error, so a failed read shows up as
// failed text checks.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets its own folder for output, scripts and settings. Runs within one test share the
// save folder, so what one run stores the next one finds; several tests depend on that order.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id too: another checkout's suite may run the same test at the same time.
    dir =
        fs::path(::testing::TempDir()) / ("vesper-cli-" + std::to_string(::getpid()) + "-" +
                                          std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was killed never reaches TearDown, and process ids come round again, so leftovers
    // are removed before the folder is made.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs from the repository root, so ./content is the project's.
  Result Run(const std::string& args, const std::string& env = "") {
    // The environment text stands before the program, so the shell sets those variables for this
    // command alone. The arguments are not quoted here: a caller must quote values with spaces, as
    // in 'string:Ann Lee'.
    std::string cmd = "cd '" VESPER_SOURCE_DIR "' && " + env + " '" VESPER_BINARY "' " + args + " >'" +
                      (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    int status = std::system(cmd.c_str());
    Result r;
    // An ending by signal gives -1, so a crash cannot be mistaken for one of the program's own
    // exit codes.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(dir / "out");
    r.err = ReadFile(dir / "err");
    return r;
  }
  std::string Script(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    // The temporary stream is closed at the end of the statement, so the script is fully written
    // before a run reads it.
    std::ofstream(p) << text;
    return p.string();
  }
  // The folder itself is not created here; the program makes it when it first has something to
  // store.
  std::string SaveDir() const { return "--save-dir '" + (dir / "save").string() + "'"; }

  fs::path dir;
};

}  // namespace

TEST_F(CliTest, BadCommandLinesExitTwoWithAMessage) {
  struct Case {
    std::string args;
    std::string message;
  };
  // Many cases name a script "x" that the test never writes, so a bad flag value has to be
  // reported whether or not the script can be read.
  const std::vector<Case> cases = {
      {"--headless", "needs --scene NAME or --script FILE"},
      {"--headless --scene Nowhere", "--scene \"Nowhere\": no such scene"},
      {"--headless --scene", "--scene needs a value"},
      {"--headless --frobnicate", "unknown flag \"--frobnicate\""},
      {"--headless stray", "unexpected argument \"stray\""},
      {"--headless --dt 0 --script x", "--dt \"0\""},
      {"--headless --seconds soon --script x", "--seconds \"soon\": expected a positive number"},
      {"--headless --frames -3 --script x", "--frames \"-3\""},
      {"--headless --seconds 1 --frames 2 --script x", "not both"},
      {"--headless --seed abc --script x", "--seed \"abc\""},
      {"--headless --network maybe --script x", "expected on or off"},
      {"--headless --ads fill=2 --script x", "--ads \"fill=2\": fill: expected a number from 0 to 1"},
      {"--headless --ads fill=1,latency=soon --script x", "latency: expected seconds"},
      {"--headless --ads fail=busy --script x", "fail: expected"},
      {"--headless --ads fill=1,speed=3 --script x", "unknown key \"speed\""},
      {"--headless --consent maybe --script x", "--consent \"maybe\": expected required"},
      {"--size 640 --headless --script x", "expected WIDTHxHEIGHT"},
      {"--quality medium --headless --script x", "--quality \"medium\": expected low or high"},
      {"--headless --fail-fast=yes --script x", "--fail-fast takes no value"},
      {"--headless --script /no/such.vps", "--script \"/no/such.vps\": no such file"},
      {"prefs", "prefs: expected list, get KEY or set KEY VALUE"},
      {"prefs drop Mode", "unknown command \"drop\""},
      {"prefs get", "wrong number of arguments"},
      {"validate Nowhere", "no scene \"Nowhere\""},
  };
  for (const Case& c : cases) {
    // The save folder goes last on purpose. For "--headless --scene" the next word is then
    // --save-dir, which must not be taken as the scene's name, and for "prefs get" it must not
    // count as the key.
    Result r = Run(c.args + " " + SaveDir());
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n  stderr: " << r.err;
  }
}

TEST_F(CliTest, HelpDocumentsEveryFlagToolAndVerb) {
  // Help that was asked for is a success: exit code 0, with the text on standard output.
  Result r = Run("--help");
  ASSERT_EQ(r.code, 0) << r.err;
  for (const char* word : {"--headless",
                           "--scene",
                           "--seconds",
                           "--frames",
                           "--dt",
                           "--seed",
                           "--save-dir",
                           "--fresh-save",
                           "--script",
                           "--fail-fast",
                           "--log",
                           "--trace",
                           "--network",
                           "--ads",
                           "--consent",
                           "--fullscreen",
                           "--size",
                           "--screenshot",
                           "--stats",
                           "--gles",
                           "--quality low|high",
                           "prefs list",
                           "prefs get",
                           "prefs set",
                           "validate",
                           "navmesh",
                           "prefs setf KEY FLOAT",
                           "load SCENE",
                           "call [OBJECT] COMPONENT.OPERATION [ARG]",
                           "expect field",
                           "expect nolog",
                           "app background|foreground",
                           "@Component#N"})
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

TEST_F(CliTest, PrefsSetGetListRoundTrip) {
  // A bare number is stored as an integer; other types need a prefix such as float: or string:.
  EXPECT_EQ(Run("prefs set Mode 2 " + SaveDir()).code, 0);
  EXPECT_EQ(Run("prefs set Level int:-7 " + SaveDir()).code, 0);
  EXPECT_EQ(Run("prefs set Sensitivity float:0.75 " + SaveDir()).code, 0);
  EXPECT_EQ(Run("prefs set Name 'string:Ann Lee' " + SaveDir()).code, 0);
  // Without a prefix 2.5 is refused, not rounded or stored as text, and the message spells out
  // both ways to write it.
  Result bad = Run("prefs set Mode 2.5 " + SaveDir());
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("\"2.5\" is not an integer; write float:2.5 or string:2.5"), std::string::npos) << bad.err;

  // Every Run is a new process, so the value read here must have come from the file.
  Result get = Run("prefs get Mode " + SaveDir());
  EXPECT_EQ(get.code, 0);
  EXPECT_EQ(get.out, "2\n");  // the refused 2.5 changed nothing
  EXPECT_EQ(Run("prefs get Name " + SaveDir()).out, "Ann Lee\n");
  Result missing = Run("prefs get Cash " + SaveDir());
  // A key that is not stored gives 1, while a malformed prefs command gives 2, so a calling script
  // can tell them apart.
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("no setting \"Cash\""), std::string::npos);

  Result list = Run("prefs list " + SaveDir());
  EXPECT_EQ(list.code, 0);
  // A line of the list is name, type and value separated by tabs. Each is searched for on its own,
  // so the order of the keys is left open.
  for (const char* line :
       {"Mode\tint\t2\n", "Level\tint\t-7\n", "Sensitivity\tfloat\t0.75\n", "Name\tstring\tAnn Lee\n"})
    EXPECT_NE(list.out.find(line), std::string::npos) << line << "\n" << list.out;
}

TEST_F(CliTest, ScriptExitCodesAndFailureLines) {
  // This script leaves Mode at 4 in the shared save folder. The next one relies on it when it
  // expects 9 and must report "found 4".
  std::string good = Script("good.vps", "prefs set Mode 4\nframes 2\nexpect pref Mode = 4\n");
  EXPECT_EQ(Run("--headless --script '" + good + "' " + SaveDir()).code, 0);

  std::string bad = Script("bad.vps", "# two checks fail\nexpect pref Mode = 9\nexpect timescale = 0.5\n");
  Result r = Run("--headless --script '" + bad + "' " + SaveDir());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(bad + ":2: expected pref Mode = 9, found 4"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(bad + ":3: expected timescale = 0.5, found 1"), std::string::npos) << r.err;

  Result fast = Run("--headless --fail-fast --script '" + bad + "' " + SaveDir());
  EXPECT_EQ(fast.code, 1);
  EXPECT_EQ(fast.err.find(":3: expected"), std::string::npos) << fast.err;

  // A scene that does not load is a failed line in a script that could be read, hence exit code 1.
  std::string missing = Script("missing.vps", "load Nowhere\n");
  Result m = Run("--headless --script '" + missing + "' " + SaveDir());
  EXPECT_EQ(m.code, 1);
  EXPECT_NE(m.err.find(missing + ":1: expected scene \"Nowhere\" to load, found scene \"Nowhere\" not found"),
            std::string::npos)
      << m.err;

  std::string broken = Script("broken.vps", "frames 1\n\nexpect pref Mode 4\n");
  Result b = Run("--headless --script '" + broken + "' " + SaveDir());
  EXPECT_EQ(b.code, 2);
  EXPECT_NE(b.err.find(broken + ":3: expected \"=\""), std::string::npos) << b.err;
}

TEST_F(CliTest, FreshSaveStartsFromDefaults) {
  ASSERT_EQ(Run("prefs set Mode 3 " + SaveDir()).code, 0);
  std::string check = Script("check.vps", "expect pref Mode = 0\n");
  // Must fail first: it proves that the stored 3 reaches a normal run, without which the pass with
  // --fresh-save would show nothing. With the setting gone, Mode reads as 0.
  EXPECT_EQ(Run("--headless --script '" + check + "' " + SaveDir()).code, 1);
  EXPECT_EQ(Run("--headless --fresh-save --script '" + check + "' " + SaveDir()).code, 0);
  EXPECT_EQ(Run("prefs get Mode " + SaveDir()).code, 1);  // gone from the file, not just hidden
}

TEST_F(CliTest, FrameLimitsStopTheRunAndLogGoesToTheFile) {
  // A wait of 100 seconds is far beyond both limits below, so the last line is never reached. Were
  // it reached, it would fail, and the summary could not say "0 failed".
  std::string longWait = Script("long.vps", "wait 100\nexpect pref Mode = 5\n");
  std::string log = (dir / "run.log").string();
  // With --log the summary is looked for in the file; the second run has no --log, so it is read
  // from stderr.
  Result frames = Run("--headless --frames 10 --log '" + log + "' --script '" + longWait + "' " + SaveDir());
  EXPECT_EQ(frames.code, 1) << frames.err;  // cut short before its last line: not a pass
  EXPECT_NE(ReadFile(log).find("0 failed, 10 frames"), std::string::npos) << ReadFile(log);

  // One second in steps of 0.1 makes 10 frames, the same count as the run limited by --frames.
  Result seconds = Run("--headless --seconds 1 --dt 0.1 --script '" + longWait + "' " + SaveDir());
  EXPECT_NE(seconds.err.find("0 failed, 10 frames"), std::string::npos) << seconds.err;
}

TEST_F(CliTest, TracePrintsEngineEventsOnStdout) {
  std::string s = Script("trace.vps", "prefs set Mode 1\nload Sandbox\napp background\napp foreground\nframes 1\n");
  Result traced = Run("--headless --trace --script '" + s + "' " + SaveDir());
  EXPECT_EQ(traced.code, 0) << traced.err;
  EXPECT_NE(traced.out.find("settings written Mode = 1\n"), std::string::npos) << traced.out;
  EXPECT_NE(traced.out.find("app background\n"), std::string::npos) << traced.out;
  EXPECT_NE(traced.out.find("shown Door\n"), std::string::npos) << traced.out;
  EXPECT_NE(traced.out.find("scene loaded Sandbox\n"), std::string::npos) << traced.out;
  // Compares the places of the two lines in the output: the move to the background must be printed
  // before the return.
  EXPECT_LT(traced.out.find("app background"), traced.out.find("app foreground"));
  EXPECT_EQ(traced.out.find("hidden"), std::string::npos) << traced.out;  // shutdown is not traced
  // The same script without --trace produces the same events but must print no trace lines.
  Result quiet = Run("--headless --script '" + s + "' " + SaveDir());
  EXPECT_EQ(quiet.out.find("trace "), std::string::npos) << quiet.out;
}

TEST_F(CliTest, ContentFolderComesFromTheEnvironment) {
  fs::create_directories(dir / "content" / "scenes");
  // The smallest project that runs: one layer, one tag, and a scene with a single object.
  std::ofstream(dir / "content" / "project.json") << R"({"layers": ["Default"], "tags": ["Untagged"]})";
  std::ofstream(dir / "content" / "scenes" / "Tiny.json") << R"({"objects": [{"name": "Only"}]})";
  std::string env = "VESPER_CONTENT='" + (dir / "content").string() + "'";
  EXPECT_EQ(Run("--headless --scene Tiny --frames 1 " + SaveDir(), env).code, 0);
  // Sandbox exists in the project's own content folder, so its refusal here shows that the
  // variable replaces that folder and does not add to it.
  Result other = Run("--headless --scene Sandbox --frames 1 " + SaveDir(), env);
  EXPECT_EQ(other.code, 2);
  EXPECT_NE(other.err.find("no such scene"), std::string::npos) << other.err;

  // Opening the file again empties it first, so the valid project is replaced by JSON that breaks
  // off inside a list. The error must name the file at fault.
  std::ofstream(dir / "content" / "project.json") << "{\"layers\": [";
  Result broken = Run("--headless --scene Tiny --frames 1 " + SaveDir(), env);
  EXPECT_EQ(broken.code, 2);
  EXPECT_NE(broken.err.find("project.json"), std::string::npos) << broken.err;
}

// What someone new to the command line tries first, and what it answers: the exit code and the
// words that tell them what to do instead.
TEST_F(CliTest, FirstAttemptsGetAnAnswerThatSaysWhatToDo) {
  // With a limit of 5 frames, the first line uses 2 and the wait is cut off during the rest. The
  // wait counts as reached, which gives "2 of 3 lines".
  std::string longWait = Script("long.vps", "frames 2\nwait 100\nexpect pref Mode = 5\n");
  // The expected text is never logged, so the failure must list what was: the single line about
  // the loaded scene.
  std::string quietLog = Script("log.vps", "load Sandbox\nframes 1\nexpect log \"the door opens\"\n");
  std::string shot = Script("shot.vps", "load Sandbox\nscreenshot /tmp/vesper-cli-shot.png\n");
  // This folder is never made by the test; a check after the loop shows that reading settings from
  // it did not make it either.
  std::string newFolder = (dir / "fresh").string();
  struct Case {
    std::string args;
    int code;
    std::vector<std::string> words;  // in stderr and stdout together
  };
  // Code 2 stands for a command refused as written, 1 for one that was understood but failed. In
  // the summary case, 3 frames take 0.050 seconds, so the default step is a sixtieth of a second.
  const std::vector<Case> cases = {
      // Window flags in a headless run, and a flag that needs a script.
      {"--headless --scene GamePlay --screenshot /tmp/x.png", 2, {"--screenshot is a window flag", "drop --headless"}},
      {"--headless --scene GamePlay --fullscreen", 2, {"--fullscreen is a window flag"}},
      {"--headless --scene GamePlay --size 640x360", 2, {"--size is a window flag"}},
      {"--headless --scene GamePlay --stats", 2, {"--stats is a window flag"}},
      {"--headless --scene GamePlay --gles", 2, {"--gles is a window flag"}},
      {"--headless --scene GamePlay --quality low", 2, {"--quality is a window flag"}},
      {"--headless --scene GamePlay --fail-fast --frames 1", 2, {"--fail-fast", "needs --script FILE"}},
      {"--headless", 2, {"needs --scene NAME or --script FILE", "vesper --headless --scene GamePlay --seconds 10"}},
      // One rule for a run of no length.
      {"--headless --scene Sandbox --frames 0", 2, {"--frames \"0\"", "positive"}},
      {"--headless --scene Sandbox --seconds 0", 2, {"--seconds \"0\"", "positive"}},
      // A scene is a name; a path is taken as the scene file it names, or refused.
      {"--headless --scene content/scenes/Sandbox.json --frames 1", 0, {"scene \"Sandbox\" loaded"}},
      {"--headless --scene ../scenes/Sandbox --frames 1", 2, {"a scene is a name", "not a path", "Sandbox"}},
      {"--headless --scene Nowhere", 2, {"no such scene", "the scenes are:", "GamePlay", "Sandbox"}},
      {"validate Nowhere", 2, {"no scene \"Nowhere\"", "the scenes are:", "Sandbox"}},
      {"validate content/scenes/Sandbox.json", 0, {"content/scenes/Sandbox.json: ok"}},
      {"validate content/scenes/Nope", 2, {"content/scenes/Nope: no such file"}},
      // Every headless run ends with a summary.
      {"--headless --scene Sandbox --frames 3", 0, {"done after 3 frames, 0.050 s of game time", "s of wall time"}},
      // Scripts: cut short fails, a missing log line shows what was logged, screenshots need a window.
      {"--headless --frames 5 --script '" + longWait + "'", 1, {"stopped after 2 of 3 lines (frame limit)"}},
      {"--headless --script '" + quietLog + "'", 1, {"found 1 other log lines: \"scene \"Sandbox\" loaded\""}},
      {"--headless --script '" + shot + "'", 2, {":2: screenshot needs a window run"}},
      // The settings tool.
      {"prefs set '' 1", 2, {"the key is empty"}},
      {"prefs get ''", 2, {"the key is empty"}},
      {"prefs set E bogus:1", 2, {"unknown type \"bogus:\"", "int:N, float:X or string:TEXT"}},
      {"prefs set E 1 --save-dir /proc/vesper-x", 1, {"cannot be written", "nothing was stored"}},
      {"prefs list --save-dir '" + newFolder + "'", 0, {"nothing is stored in"}},
      {"prefs get Mode --save-dir '" + newFolder + "'", 1, {"no setting \"Mode\""}},
  };
  for (const Case& c : cases) {
    // The shared save folder is left off where the case names its own, so that a second --save-dir
    // cannot compete with the one under test, and for validate, which is run just as written.
    // rfind with position 0 tests for the start of the text.
    const bool ownSave = c.args.find("--save-dir") != std::string::npos || c.args.rfind("validate", 0) == 0;
    Result r = Run(c.args + (ownSave ? "" : " " + SaveDir()));
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
    for (const std::string& w : c.words)
      EXPECT_NE((r.err + r.out).find(w), std::string::npos) << c.args << "\n  wanted: " << w << "\n  stderr: " << r.err;
  }
  // A read made no folder, and a refused write says so in one line, not two.
  EXPECT_FALSE(fs::exists(newFolder));
  // Folders cannot be created under /proc even by root, so the write fails whatever rights the
  // tests run with.
  Result unwritable = Run("prefs set E 1 --save-dir /proc/vesper-x");
  // Counting line breaks proves the single line: a second message would add another.
  EXPECT_EQ(std::count(unwritable.err.begin(), unwritable.err.end(), '\n'), 1) << unwritable.err;
  EXPECT_EQ(unwritable.err.find("kept in memory"), std::string::npos) << unwritable.err;
  // A store that cannot be read is an error, not an empty list.
  fs::create_directories(dir / "odd" / "settings.db");
  // The name settings.db was made as a folder above, so it exists but cannot be opened as a file,
  // again whatever the user's rights.
  Result folder = Run("prefs list --save-dir '" + (dir / "odd").string() + "'");
  EXPECT_EQ(folder.code, 1);
  EXPECT_NE(folder.err.find("cannot read the settings store"), std::string::npos) << folder.err;
  // Nor is a damaged one: reading it leaves it exactly as it was.
  fs::create_directories(dir / "damaged");
  std::ofstream(dir / "damaged" / "settings.db") << "not a database at all";
  Result damaged = Run("prefs list --save-dir '" + (dir / "damaged").string() + "'");
  EXPECT_EQ(damaged.code, 1);
  EXPECT_NE(damaged.err.find("is not a settings store"), std::string::npos) << damaged.err;
  EXPECT_EQ(ReadFile(dir / "damaged" / "settings.db"), "not a database at all");
  // Counts the entries in the folder. One means the store alone: the failed read left no journal,
  // lock or backup file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "damaged"), fs::directory_iterator{}), 1);
}

TEST_F(CliTest, AnEndlessHeadlessRunSaysSoAndSumsUpWhenInterrupted) {
  // One SIGINT to the game alone, as Ctrl+C sends (a second one kills it at once), sent once the
  // run has said it is running: a fixed delay raced the start-up of a loaded machine.
  const std::string err = (dir / "err").string();
  // The shell runs the game in the background and looks for the message up to 600 times, 0.1
  // seconds apart, so for about a minute. It then sends the signal, and wait passes the game's
  // exit code on as the shell's own. A shell without job control starts background commands with
  // SIGINT ignored, so this works because the game installs its own handler.
  std::string cmd = "cd '" VESPER_SOURCE_DIR "' && ('" VESPER_BINARY "' --headless --scene Sandbox " + SaveDir() +
                    " >/dev/null 2>'" + err + "' & pid=$!; for i in $(seq 600); do grep -q 'until interrupted' '" +
                    err + "' && break; sleep 0.1; done; sleep 0.2; kill -INT $pid; wait $pid)";
  int status = std::system(cmd.c_str());
  Result r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = ReadFile(dir / "err");
  // Being interrupted is the normal end of a run without a limit, so it counts as success.
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("running Sandbox headless until interrupted (Ctrl+C)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("vesper: interrupted after "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("s of wall time"), std::string::npos) << r.err;
}

// Without a display the play script answers at once, before installing or building, with
// commands that run as printed.
TEST_F(CliTest, PlayScriptWithoutADisplayPrintsCommandsThatRun) {
  // The three variables are removed so that the script finds no display even when the tests run on
  // a desktop. If it started a long build instead of answering, timeout would end it after 20
  // seconds with another exit code, and the check for 2 would fail.
  std::string cmd = "cd '" VESPER_SOURCE_DIR
                    "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
                    "timeout 20 bash scripts/play.sh --scene GamePlay >'" +
                    (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::string err = ReadFile(dir / "err");
  EXPECT_NE(err.find("no display"), std::string::npos) << err;
  EXPECT_EQ(ReadFile(dir / "out"), "");  // nothing installed or built
  // The headless command, as printed, runs the level (here with the binary under test).
  const std::string prefix = "bash scripts/play.sh ";
  size_t at = err.find(prefix + "--headless");
  // Stops the test here, because the cut below starts from this position and would pick up
  // unrelated text without it.
  ASSERT_NE(at, std::string::npos) << err;
  // Takes what follows the script's name up to the end of that line, leaving the flags as printed.
  // They go to the program directly, so the test does not build anything.
  std::string args = err.substr(at + prefix.size(), err.find('\n', at) - at - prefix.size());
  Result r = Run(args + " " + SaveDir());
  EXPECT_EQ(r.code, 0) << args << "\n" << r.err;
  // 600 frames at a sixtieth of a second each are ten seconds of game time.
  EXPECT_NE(r.err.find("vesper: done after 600 frames"), std::string::npos) << r.err;
  EXPECT_NE(err.find("xvfb-run -a bash scripts/play.sh --scene GamePlay --screenshot"), std::string::npos) << err;
}

#include "app/headless/Cli.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/headless/BotCommand.h"
#include "app/headless/CommandLine.h"
#include "app/headless/HeadlessRunner.h"
#include "app/headless/MapCommand.h"
#include "app/headless/NavmeshCommand.h"
#include "app/headless/RunRecorder.h"
#include "platform/ads/AdsSdk.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneValidator.h"
#include "platform/store/SettingsStore.h"

namespace vesper::app {

namespace {

int UsageError(const std::string& message) {
  std::fprintf(stderr, "vesper: %s\nRun \"vesper --help\" for the flags and verbs.\n", message.c_str());
  return 2;
}

// "EventsRig, GamePlay, Sandbox": what a user could have meant.
std::string SceneList() {
  std::string list;
  for (const std::string& n : SceneManager::SceneNames()) list += (list.empty() ? "" : ", ") + n;
  return list.empty() ? "none" : list;
}

// One rule for every place that names a scene on the command line (--scene, validate): a bare
// word is a scene of the scenes folder; anything with a "/" or ending in ".json" is the path of
// a file.
struct SceneArgument {
  bool isPath = false;
  std::string path;  ///< the file: as given for a path, in the scenes folder for a name
};

SceneArgument ParseSceneArgument(const std::string& arg) {
  bool isPath = arg.find('/') != std::string::npos || (arg.size() >= 5 && arg.compare(arg.size() - 5, 5, ".json") == 0);
  return {isPath, isPath ? arg : SceneManager::ScenePath(arg)};
}

// A run starts in a scene by name, as the game loads them; a path is taken as the scene it names
// when it is a file of the scenes folder. The empty string with `error` set otherwise.
std::string SceneNameFor(const std::string& arg, std::string& error) {
  SceneArgument a = ParseSceneArgument(arg);
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string name = arg;
  if (a.isPath) {
    fs::path file = fs::weakly_canonical(a.path, ec);
    fs::path folder = fs::weakly_canonical(SceneManager::SceneFolder(), ec);
    if (file.parent_path() != folder) {
      error = "--scene \"" + arg + "\": a scene is a name from " + SceneManager::SceneFolder() +
              ", not a path elsewhere; the scenes are: " + SceneList();
      return {};
    }
    name = file.extension() == ".json" ? file.stem().string() : file.filename().string();
  }
  if (!SceneManager::SceneExists(name)) {
    error = "--scene \"" + arg + "\": no such scene (looked for " + SceneManager::ScenePath(name) +
            "); the scenes are: " + SceneList();
    return {};
  }
  return name;
}

// VESPER_CONTENT wins; then ./content; then a content folder beside the executable or above it
// (build/release/vesper finds the checkout's content/), then the checkout the build came from,
// so the game starts from any directory.
std::string ContentRoot() {
  const char* env = std::getenv("VESPER_CONTENT");
  if (env && *env) return env;
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists("content/project.json", ec)) return "content";
  fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  for (int up = 0; !ec && up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
    if (fs::exists(dir / "content" / "project.json", ec)) return (dir / "content").string();
    if (dir == dir.parent_path()) break;
  }
#ifdef VESPER_SOURCE_DIR
  // A build tree outside the checkout still knows where it was configured from.
  if (fs::exists(fs::path(VESPER_SOURCE_DIR) / "content" / "project.json", ec))
    return (fs::path(VESPER_SOURCE_DIR) / "content").string();
#endif
  return "content";
}

// Project settings and content folders: everything a run or a tool needs first (main has
// registered the modules).
bool StartEngine() {
  std::string root = ContentRoot();
  AssetCache::SetContentRoot(root);
  SceneManager::SetSceneFolder(root + "/scenes");
  std::string error;
  if (!ProjectSettings::Load(root + "/project.json", &error)) {
    std::fprintf(stderr, "vesper: %s\n  (run from the checkout, or set VESPER_CONTENT to its content folder)\n",
                 error.empty() ? (root + "/project.json: cannot load").c_str() : error.c_str());
    return false;
  }
  return true;
}

void OpenStore(const std::string& saveDir, bool fresh) {
  SettingsStore& store = SettingsStore::Instance();
  std::string dir = saveDir.empty() ? SettingsStore::DefaultDirectory() : saveDir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  store.Open(dir);
  if (fresh && store.persistent()) {
    // Opening first tells us the file's name; the journal files go with it.
    std::string path = store.path();
    store.Close();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
    store.Open(dir);
  }
}

// --- vesper prefs ---------------------------------------------------------------------------

bool ParseInt32(std::string_view s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

int RunPrefs(int argc, char** argv) {
  std::vector<std::string> words;
  std::string saveDir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--save-dir") {
      if (i + 1 >= argc) return UsageError("prefs: --save-dir needs a folder");
      saveDir = argv[++i];
    } else if (a.rfind("--save-dir=", 0) == 0) {
      saveDir = a.substr(11);
    } else if (a.rfind("--", 0) == 0) {
      return UsageError("prefs: unknown flag \"" + a + "\"");
    } else {
      words.push_back(a);
    }
  }
  if (words.empty()) return UsageError("prefs: expected list, get KEY or set KEY VALUE");
  const std::string& verb = words[0];
  size_t wanted = verb == "list" ? 1 : verb == "get" ? 2 : verb == "set" ? 3 : 0;
  if (wanted == 0) return UsageError("prefs: unknown command \"" + verb + "\"; expected list, get or set");
  if (words.size() != wanted)
    return UsageError("prefs " + verb + ": wrong number of arguments; usage: vesper prefs " +
                      (verb == "list"  ? "list"
                       : verb == "get" ? "get KEY"
                                       : "set KEY VALUE"));
  if (wanted >= 2 && words[1].empty()) return UsageError("prefs " + verb + ": the key is empty; name a setting");

  // Validate before touching the store, so a typo never creates a file.
  enum class Kind { Int, Float, String } kind = Kind::Int;
  int intValue = 0;
  float floatValue = 0;
  std::string text;
  if (verb == "set") {
    std::string v = words[2];
    if (v.rfind("int:", 0) == 0) {
      if (!ParseInt32(v.substr(4), intValue)) return UsageError("prefs set: \"" + v.substr(4) + "\" is not an integer");
    } else if (v.rfind("float:", 0) == 0) {
      kind = Kind::Float;
      double d = 0;
      std::string_view s = std::string_view(v).substr(6);
      auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
      if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(d))
        return UsageError("prefs set: \"" + std::string(s) + "\" is not a number");
      floatValue = float(d);
    } else if (v.rfind("string:", 0) == 0) {
      kind = Kind::String;
      text = v.substr(7);
    } else if (!ParseInt32(v, intValue)) {
      // "bogus:1" is a typed value with a type we do not have, not a number to retype.
      size_t colon = v.find(':');
      bool word = colon != std::string::npos && colon > 0 &&
                  std::all_of(v.begin(), v.begin() + long(colon), [](unsigned char c) { return std::isalpha(c); });
      if (word)
        return UsageError("prefs set: unknown type \"" + v.substr(0, colon + 1) +
                          "\"; write int:N, float:X or string:TEXT");
      return UsageError("prefs set: \"" + v + "\" is not an integer; write float:" + v + " or string:" + v);
    }
  }

  SettingsStore& store = SettingsStore::Instance();
  const std::string dir = saveDir.empty() ? SettingsStore::DefaultDirectory() : saveDir;
  const std::string file = dir + "/settings.db";
  std::error_code ec;
  // The store speaks for itself in the log; here it is quiet, and what the command did is said
  // once, in its own words.
  Log::SetStderr(false);
  const size_t logMark = Log::Lines().size();
  auto storeErrors = [&] {
    std::vector<std::string> out;
    const auto& lines = Log::Lines();
    for (size_t i = std::min(logMark, lines.size()); i < lines.size(); ++i)
      if (lines[i].level == LogLevel::Error) out.push_back(lines[i].text);
    return out;
  };

  if (verb != "set") {
    // A read never creates a file or a folder.
    if (!std::filesystem::exists(file, ec)) {
      if (verb == "list") {
        std::fprintf(stderr, "vesper prefs: nothing is stored in %s yet\n", dir.c_str());
        return 0;
      }
      std::fprintf(stderr, "vesper prefs: no setting \"%s\": nothing is stored in %s yet\n", words[1].c_str(),
                   dir.c_str());
      return 1;
    }
    if (!std::filesystem::is_regular_file(file, ec) || ::access(file.c_str(), R_OK) != 0) {
      std::fprintf(stderr, "vesper prefs: cannot read the settings store %s (%s)\n", file.c_str(),
                   std::filesystem::is_directory(file, ec) ? "it is a folder" : std::strerror(errno));
      return 1;
    }
    // A damaged file is left exactly as it is: opening it would set it aside and start a new one.
    if (std::filesystem::file_size(file, ec) > 0) {
      char head[16] = {};
      std::FILE* f = std::fopen(file.c_str(), "rb");
      size_t got = f ? std::fread(head, 1, sizeof head, f) : 0;
      if (f) std::fclose(f);
      if (got != sizeof head || std::memcmp(head, "SQLite format 3", 16) != 0) {
        std::fprintf(stderr, "vesper prefs: %s is not a settings store (damaged?); left as it is\n", file.c_str());
        return 1;
      }
    }
    store.Open(dir);
    // The store found it damaged after all and set it aside: say what it did. (A store it can
    // only read is fine for reading; that it cannot be written is no news here.)
    bool setAside = false;
    for (const std::string& e : storeErrors())
      if (e.find("corrupt") != std::string::npos) {
        std::fprintf(stderr, "vesper prefs: %s\n", e.c_str());
        setAside = true;
      }
    if (setAside) return 1;
    if (verb == "list") {
      for (const auto& e : store.List())
        std::printf("%s\t%s\t%s\n", e.key.c_str(), SettingsStore::TypeName(e.type), e.value.c_str());
      return 0;
    }
    for (const auto& e : store.List())
      if (e.key == words[1]) {
        std::printf("%s\n", e.value.c_str());
        return 0;
      }
    std::fprintf(stderr, "vesper prefs: no setting \"%s\" in %s\n", words[1].c_str(), file.c_str());
    return 1;
  }

  std::filesystem::create_directories(dir, ec);
  store.Open(dir);
  const std::string& key = words[1];
  switch (kind) {
    case Kind::Int: store.SetInt(key, intValue); break;
    case Kind::Float: store.SetFloat(key, floatValue); break;
    case Kind::String: store.SetString(key, text); break;
  }
  if (!store.persistent()) {
    std::vector<std::string> errors = storeErrors();
    std::string why = errors.empty() ? "settings store " + file + " cannot be written" : errors.back();
    if (size_t cut = why.find("; settings are kept in memory"); cut != std::string::npos) why.resize(cut);
    std::fprintf(stderr, "vesper prefs: %s; nothing was stored\n", why.c_str());
    return 1;
  }
  return 0;
}

// --- vesper validate ------------------------------------------------------------------------

int RunValidate(int argc, char** argv) {
  if (argc < 2) return UsageError("validate: name at least one scene");
  if (!StartEngine()) return 2;
  int bad = 0, unknown = 0;
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    SceneArgument arg = ParseSceneArgument(name);
    const std::string& path = arg.path;
    std::vector<std::string> errors;
    std::error_code ec;
    if (!arg.isPath && !SceneManager::SceneExists(name)) {
      errors.push_back("no scene \"" + name + "\" (looked for " + path + "); the scenes are: " + SceneList());
      ++unknown;
    } else if (arg.isPath && !std::filesystem::is_regular_file(path, ec)) {
      errors.push_back(path + ": no such file");
      ++unknown;
    } else {
      // Files under a prefabs folder are prefabs: one root, checked on their own.
      const bool prefab = path.rfind("prefabs/", 0) == 0 || path.find("/prefabs/") != std::string::npos;
      for (const SceneIssue& issue : ValidateScene(path, prefab)) errors.push_back(issue.Format());
    }
    if (errors.empty()) {
      std::printf("%s: ok\n", path.c_str());
      continue;
    }
    ++bad;
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  }
  // Unknown names are a bad command line; authoring errors in files that exist are findings.
  return unknown ? 2 : bad ? 1 : 0;
}

bool WantsHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

}  // namespace

int RunCli(int argc, char** argv, WindowEntry window) {
  if (argc >= 2) {
    std::string first = argv[1];
    if (first == "help" || (WantsHelp(argc, argv) && first != "navmesh" && first != "map" && first != "bot")) {
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    }
    if (first == "prefs") return RunPrefs(argc - 1, argv + 1);
    if (first == "validate") return RunValidate(argc - 1, argv + 1);
    if (first == "map") {
      if (!StartEngine()) return 2;
      return RunMapCommand(argc - 1, argv + 1);
    }
    if (first == "bot") {
      if (!StartEngine()) return 2;
      return RunBotCommand(argc - 1, argv + 1);
    }
    if (first == "navmesh") {
      if (!StartEngine()) return 2;
      return RunNavmeshCommand(argc - 1, argv + 1);
    }
  }

  RunOptions options;
  std::string error;
  if (!ParseRunOptions(argc, argv, options, error)) return UsageError(error);

  // A replay is always headless: it repeats the recorded frames exactly.
  bool headless = options.headless || !window || !options.replay.empty();
  if (headless && options.scene.empty() && options.script.empty() && options.replay.empty())
    return UsageError(
        "a headless run needs --scene NAME or --script FILE, e.g. vesper --headless --scene GamePlay --seconds 10");
  if (headless) {
    // A flag that only means something in a window is a mistake here, not something to ignore.
    const char* windowFlag = !options.screenshot.empty() ? "--screenshot"
                             : options.fullscreen        ? "--fullscreen"
                             : options.width             ? "--size"
                             : options.stats             ? "--stats"
                             : options.gles              ? "--gles"
                             : !options.quality.empty()  ? "--quality"
                                                         : nullptr;
    if (windowFlag)
      return UsageError(std::string(windowFlag) + " is a window flag and " +
                        (options.headless ? "this run is headless: drop --headless (without a display, run it under "
                                            "xvfb-run -a or with SDL_VIDEODRIVER=offscreen)"
                                          : "this build has no window"));
  }
  if (options.failFast && options.script.empty())
    return UsageError("--fail-fast ends a playtest script at its first failure; it needs --script FILE");

  if (!options.logFile.empty() && !Log::OpenFile(options.logFile))
    return UsageError("--log \"" + options.logFile + "\": cannot open the file for writing");
  Log::EnableTrace(options.trace);
  if (!StartEngine()) return 2;
  if (!options.scene.empty()) {
    std::string why;
    options.scene = SceneNameFor(options.scene, why);
    if (options.scene.empty()) return UsageError(why);
  }
  if (!options.script.empty() && !std::filesystem::is_regular_file(options.script))
    return UsageError("--script \"" + options.script + "\": no such file");
  if (!options.replay.empty() && !std::filesystem::is_regular_file(options.replay))
    return UsageError("--replay \"" + options.replay + "\": no such file");

  // A replay brings its own settings and keeps them in memory; the saved ones stay untouched.
  if (options.replay.empty()) OpenStore(options.saveDir, options.freshSave);
  Device::SetNetworkOverride(options.network);
  ads::AdsSdk::Configure(options.ads);
  // A person in a window is asked; a headless run has nobody to answer a form that would hold
  // the game's input, so scripts ask for one (`consent required`) when they test it.
  ads::ConsentInformation::SetConfiguredStatus(
      options.consent.value_or(headless ? ads::ConsentStatus::NotRequired : ads::ConsentStatus::Required));
  ads::AdsSdk::SetHeadless(headless);
  if (!headless) {
    Device::SetHeadless(false);
    SceneManager::SetDeterministicLoads(false);
    return window(options);
  }
  if (!options.headless && options.replay.empty()) Log::Info("this build has no window; running headless");
  Device::SetHeadless(true);
  RunOptions run = options;
  run.headless = true;
  int code = run.replay.empty() ? RunHeadless(run) : RunReplay(run);
  Log::CloseFile();
  return code;
}

}  // namespace vesper::app

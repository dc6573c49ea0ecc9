#include "app/headless/Cli.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/headless/CommandLine.h"
#include "app/headless/HeadlessRunner.h"
#include "app/headless/NavmeshCommand.h"
#include "gameplay/GameModules.h"
#include "platform/EngineModules.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"

namespace vesper::app {

namespace {

int UsageError(const std::string& message) {
  std::fprintf(stderr, "vesper: %s\nRun \"vesper --help\" for the flags and verbs.\n", message.c_str());
  return 2;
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

// Modules, project settings and content folders: everything a run or a tool needs first.
bool StartEngine() {
  RegisterEngineModules();
  RegisterGameModules();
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
      return UsageError("prefs set: \"" + v + "\" is not an integer; write float:" + v + " or string:" + v);
    }
  }

  RegisterEngineModules();
  Log::SetStderr(true);
  OpenStore(saveDir, false);
  SettingsStore& store = SettingsStore::Instance();
  if (verb == "list") {
    for (const auto& e : store.List())
      std::printf("%s\t%s\t%s\n", e.key.c_str(), SettingsStore::TypeName(e.type), e.value.c_str());
    return 0;
  }
  const std::string& key = words[1];
  if (verb == "get") {
    for (const auto& e : store.List())
      if (e.key == key) {
        std::printf("%s\n", e.value.c_str());
        return 0;
      }
    std::fprintf(stderr, "vesper prefs: no setting \"%s\" in %s\n", key.c_str(),
                 store.persistent() ? store.path().c_str() : "the store");
    return 1;
  }
  switch (kind) {
    case Kind::Int: store.SetInt(key, intValue); break;
    case Kind::Float: store.SetFloat(key, floatValue); break;
    case Kind::String: store.SetString(key, text); break;
  }
  if (!store.persistent()) {
    std::fprintf(stderr, "vesper prefs: the store could not be written\n");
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
    // A name is a scene under content/scenes; anything ending in .json is a file path.
    bool isPath = name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0;
    std::string path = isPath ? name : SceneManager::ScenePath(name);
    std::vector<std::string> errors;
    if (!isPath && !SceneManager::SceneExists(name)) {
      errors.push_back("no scene \"" + name + "\" (looked for " + path + ")");
      ++unknown;
    } else if (!ValidateSceneFile(path, errors) && errors.empty()) {
      errors.push_back(path + ": does not load");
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
    if (first == "help" || (WantsHelp(argc, argv) && first != "navmesh")) {
      RegisterEngineModules();
      RegisterGameModules();
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    }
    if (first == "prefs") return RunPrefs(argc - 1, argv + 1);
    if (first == "validate") return RunValidate(argc - 1, argv + 1);
    if (first == "navmesh") {
      if (!StartEngine()) return 2;
      return RunNavmeshCommand(argc - 1, argv + 1);
    }
  }

  RunOptions options;
  std::string error;
  if (!ParseRunOptions(argc, argv, options, error)) return UsageError(error);

  bool headless = options.headless || !window;
  if (headless && options.scene.empty() && options.script.empty())
    return UsageError("a headless run needs --scene NAME or --script FILE");

  if (!options.logFile.empty() && !Log::OpenFile(options.logFile))
    return UsageError("--log \"" + options.logFile + "\": cannot open the file for writing");
  Log::EnableTrace(options.trace);
  if (!StartEngine()) return 2;
  if (!options.scene.empty() && !SceneManager::SceneExists(options.scene))
    return UsageError("--scene \"" + options.scene + "\": no such scene (looked for " +
                      SceneManager::ScenePath(options.scene) + ")");
  if (!options.script.empty() && !std::filesystem::is_regular_file(options.script))
    return UsageError("--script \"" + options.script + "\": no such file");

  OpenStore(options.saveDir, options.freshSave);
  Device::SetNetworkOverride(options.network);
  if (!headless) {
    Device::SetHeadless(false);
    SceneManager::SetDeterministicLoads(false);
    return window(options);
  }
  if (!options.headless) Log::Info("this build has no window; running headless");
  Device::SetHeadless(true);
  RunOptions run = options;
  run.headless = true;
  int code = RunHeadless(run);
  Log::CloseFile();
  return code;
}

}  // namespace vesper::app

/*
 * Records a run as its setup plus the input fed between world steps, and replays such a recording
 * to see whether it ends in the same state hash. The recorder stamps each outside event with the
 * number of frames finished so far; BeginFrame and EndFrame keep that count and mask the events
 * fed during a step. Finish comes last, as it adds the frame count and hash before saving.
 * RunReplay restores settings, network, flags, seed and scene before the first step, then feeds
 * events ahead of the step whose index they carry. CheckRecordableScript is a separate gate for
 * scripts whose effects the event list could not reproduce.
 */
#include "app/headless/RunRecorder.h"

#include <cstdio>
#include <set>

#include "app/headless/CommandLine.h"
#include "platform/ads/AdsSdk.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/scene/SceneManager.h"
#include "platform/script/PlaytestScript.h"
#include "platform/script/ScriptVerbs.h"
#include "platform/script/StateHash.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiSystem.h"

namespace vesper::app {

RunRecorder::RunRecorder(std::string path, const RunOptions& options) : path_(std::move(path)) {
  rec_.seed = options.seed;
  rec_.dt = options.dt;
  rec_.network = options.network;
  // The ads SDK's answers and the consent status shape the run as much as the settings do. The
  // consent a window run defaults to is not a headless run's, so it is always written down.
  if (!options.adsFlag.empty()) rec_.flags.emplace_back("--ads", options.adsFlag);
  rec_.flags.emplace_back("--consent", !options.consentFlag.empty() ? options.consentFlag
                                       : options.headless           ? "not_required"
                                                                    : "required");
  // The stamp is the index of the next step: input arriving after frames 0 to 4 have run gets 5,
  // and the replay feeds it just before step 5.
  Input::SetFeedObserver([this](const Input::Event& e) {
    if (!stepping_) rec_.events.push_back({framesDone_, e});
  });
}

// The observer holds a pointer to this object, so it has to be removed before the object goes
// away.
RunRecorder::~RunRecorder() { Input::SetFeedObserver({}); }

void RunRecorder::SetScreen(int width, int height) {
  rec_.screenWidth = width;
  rec_.screenHeight = height;
}

void RunRecorder::BeginFrame(const World& world) {
  // The setup is taken here and not in the constructor, so scene loads and settings made before
  // the first frame are part of it.
  if (!started_) {
    started_ = true;
    rec_.scene = world.sceneName();
    for (const SettingsStore::Entry& e : SettingsStore::Instance().List())
      rec_.prefs.push_back({SettingsStore::TypeName(e.type), e.key, e.value});
  }
  stepping_ = true;
}

// Listening resumes even when no step ran, but the frame index then stays put, so later input
// still belongs to the step that is yet to come. Only steps that differ from the run's fixed dt,
// compared as floats, get an entry of their own.
void RunRecorder::EndFrame(double dt, bool ran) {
  stepping_ = false;
  if (!ran) return;
  // A window frame's step comes from the clock; a float step is stored as the world takes it.
  if (float(dt) != float(rec_.dt)) rec_.steps.push_back({framesDone_, double(float(dt))});
  // Counted last, so a step stored above carries the index of the frame that just ran, starting
  // from 0.
  ++framesDone_;
}

bool RunRecorder::Finish(const std::string& hash, std::string* error) {
  rec_.frames = framesDone_;
  rec_.hash = hash;
  if (!rec_.Save(path_, error)) return false;
  Log::Info("vesper: recorded %llu frames and %zu input events to %s", static_cast<unsigned long long>(framesDone_),
            rec_.events.size(), path_.c_str());
  return true;
}

// Walks the script once and stops at the first line it refuses. For example "prefs set", "wait",
// "load" passes the first two and fails on the "load", because the wait has already marked time as
// passed.
bool CheckRecordableScript(const PlaytestScript& script, std::string& error) {
  // Input verbs feed the input layer (recorded); waits and checks change nothing.
  static const std::set<std::string> kTakesTime = {"wait", "frames", "tap", "look", "drag", "move", "press", "type"};
  static const std::set<std::string> kSetup = {"load", "prefs set", "prefs setf", "prefs sets"};
  bool timePassed = false;
  for (const ScriptCommand& c : script.commands()) {
    const std::string& name = c.verb->name;
    if (kTakesTime.count(name)) {
      timePassed = true;
      continue;
    }
    // The rfind at position 0 is a prefix test, so it matches each verb that starts with "expect
    // ". Neither these nor "hold" mark time as passed.
    if (name == "hold" || name.rfind("expect ", 0) == 0) continue;
    std::string where = script.file() + ":" + std::to_string(c.line) + ": ";
    if (kSetup.count(name)) {
      if (!timePassed) continue;
      error = where + "\"" + name +
              "\" after time has passed: a recording takes the scene and settings once, as the "
              "first frame begins, so --record cannot replay this";
      return false;
    }
    error = where + "\"" + name +
            "\" acts on the game without going through the input, so --record could not replay it; a recorded "
            "script uses input verbs, waits and expects";
    return false;
  }
  return true;
}

// Problems found before the first step return 2; once the loop has run, a difference from the
// recording returns 1. The settings go in before the world exists, so whatever the scene reads
// from them while loading comes from the recording.
int RunReplay(const RunOptions& options) {
  InputRecording rec;
  std::string error;
  if (!rec.Load(options.replay, &error)) {
    std::fprintf(stderr, "vesper: %s\n", error.c_str());
    return 2;
  }
  if (!SceneManager::SceneExists(rec.scene)) {
    std::fprintf(stderr, "vesper: %s: the recording starts in scene \"%s\", which this content does not have\n",
                 options.replay.c_str(), rec.scene.c_str());
    return 2;
  }
  // The recording's settings, in memory: a replay never writes over what is saved.
  SettingsStore& store = SettingsStore::Instance();
  store.OpenInMemory();
  for (const InputRecording::Pref& p : rec.prefs) {
    if (p.type == "int")
      store.SetInt(p.key, std::stoi(p.value));
    else if (p.type == "float")
      store.SetFloat(p.key, std::stof(p.value));
    else
      store.SetString(p.key, p.value);
  }
  Device::SetNetworkOverride(rec.network);
  // The recorded run flags, read by the command line's own parser, as that run read them.
  std::vector<std::string> words = {"vesper"};
  // The recorder writes just these two flags. Any other name ends the replay, since ignoring it
  // would mean playing a different run.
  for (const auto& [name, value] : rec.flags) {
    if (name != "--ads" && name != "--consent") {
      std::fprintf(stderr, "vesper: %s: the recording sets %s, which a replay does not know\n", options.replay.c_str(),
                   name.c_str());
      return 2;
    }
    words.push_back(name + "=" + value);
  }
  // The pointers refer to the strings inside words, so words must not grow or change from here
  // until parsing is done. Its first entry fills the program name's slot.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  RunOptions flags;
  if (!ParseRunOptions(int(argv.size()), argv.data(), flags, error)) {
    std::fprintf(stderr, "vesper: %s: %s\n", options.replay.c_str(), error.c_str());
    return 2;
  }
  ads::AdsSdk::Configure(flags.ads);
  ads::ConsentInformation::SetConfiguredStatus(flags.consent.value_or(ads::ConsentStatus::NotRequired));
  // The loop below stops on a quit request, so one left from earlier would end the replay at frame
  // 0.
  Device::ResetQuit();
  World world(rec.seed);
  if (rec.screenWidth > 0)
    world.System<UiSystem>().SetScreenSize(Vec2(float(rec.screenWidth), float(rec.screenHeight)));
  if (!world.System<SceneManager>().LoadNow(rec.scene, &error)) {
    std::fprintf(stderr, "vesper: %s: scene \"%s\": %s\n", options.replay.c_str(), rec.scene.c_str(),
                 error.empty() ? "it did not load" : error.c_str());
    return 2;
  }
  size_t next = 0;
  uint64_t frame = 0;
  // Moves a single cursor through the events, which relies on their frame numbers never going
  // down; the recorder ensures that because its frame count only grows.
  auto feedUpTo = [&](uint64_t f) {
    for (; next < rec.events.size() && rec.events[next].frame <= f; ++next) Input::FeedEvent(rec.events[next].event);
  };
  for (; frame < rec.frames && !Device::quitRequested(); ++frame) {
    feedUpTo(frame);
    world.Step(float(rec.StepOf(frame)));
  }
  // Input that came after the last step carries the total frame count: in a 100-frame run it is
  // stamped 100, which the loop never reaches. It is fed here so the hash is taken after the same
  // input.
  feedUpTo(frame);
  const std::string hash = FormatStateHash(StateHash(world));
  Log::Info("vesper: replayed %llu frames, %zu input events, %.3f s of game time",
            static_cast<unsigned long long>(frame), rec.events.size(), world.time().time);
  std::printf("state hash: %s\n", hash.c_str());
  std::fflush(stdout);
  Log::EnableTrace(false);
  // Tested before the hash, because a run cut short would usually differ there too and the quit is
  // the more useful message.
  if (frame != rec.frames) {
    std::fprintf(stderr, "vesper: replay of %s: the game quit after %llu frames; the recorded run took %llu\n",
                 options.replay.c_str(), static_cast<unsigned long long>(frame),
                 static_cast<unsigned long long>(rec.frames));
    return 1;
  }
  if (hash != rec.hash) {
    std::fprintf(stderr,
                 "vesper: replay of %s ended in state hash %s after %llu frames; the recorded run ended in %s: the "
                 "replay did not repeat the run\n",
                 options.replay.c_str(), hash.c_str(), static_cast<unsigned long long>(frame), rec.hash.c_str());
    return 1;
  }
  Log::Info("vesper: replay of %s matches the recording", options.replay.c_str());
  return 0;
}

}  // namespace vesper::app

// --record and --replay: writes a run's setup and input as it happens, and plays a recording
// back headless, comparing the state hash it ends with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/headless/RunOptions.h"
#include "platform/input/InputRecording.h"

namespace vesper {
class World;
class PlaytestScript;
}  // namespace vesper

namespace vesper::app {

/// Listens to the input from construction to destruction (one at a time per process). The
/// caller brackets every world step with BeginFrame/EndFrame; events fed inside a step (by the
/// game itself) are the game's own doing and are not recorded, as a replay makes them again.
class RunRecorder {
 public:
  RunRecorder(std::string path, const RunOptions& options);
  ~RunRecorder();
  RunRecorder(const RunRecorder&) = delete;
  RunRecorder& operator=(const RunRecorder&) = delete;

  /// The window's size in pixels (window runs; headless runs keep the default screen).
  void SetScreen(int width, int height);
  /// Before a step; the first call takes the setup (scene, settings) as it is when the first
  /// frame begins.
  void BeginFrame(const World& world);
  /// After it: `dt` the step in seconds, `ran` false when no step was taken after all.
  void EndFrame(double dt, bool ran);
  /// Writes the file with the run's frame count and final state hash.
  bool Finish(const std::string& hash, std::string* error);

 private:
  std::string path_;
  InputRecording rec_;
  uint64_t framesDone_ = 0;
  bool started_ = false;
  bool stepping_ = false;
};

/// Refuses (with "FILE:LINE: ..." in `error`) script lines a recording cannot carry: verbs that
/// act on the game without going through the input, and scene loads or settings after time
/// has started to pass.
bool CheckRecordableScript(const PlaytestScript& script, std::string& error);

/// `vesper --replay FILE`: 0 when the run ends in the recorded state, 1 when it does not, 2 for
/// a bad recording. RunCli has done the start-up; the settings store is replaced by the
/// recording's settings in memory, so nothing saved is touched.
int RunReplay(const RunOptions& options);

}  // namespace vesper::app

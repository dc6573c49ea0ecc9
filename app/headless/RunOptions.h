// The parsed `vesper` command line, shared by the headless runner and the window front end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ads/AdsConfig.h"
#include "platform/ads/ConsentInformation.h"

namespace vesper::app {

struct RunOptions {
  bool headless = false;
  std::string scene;  ///< empty: the script's first `load` (headless) or the first build scene
  std::optional<double> seconds;
  std::optional<long long> frames;
  double dt = 1.0 / 60.0;  ///< fixed frame time of a headless run
  std::uint64_t seed = 1;
  bool seedGiven = false;  ///< the window may pick its own seed when none was asked for
  std::string saveDir;     ///< empty: SettingsStore::DefaultDirectory()
  bool freshSave = false;
  std::string script;
  bool failFast = false;
  std::string logFile;
  bool trace = false;
  std::optional<bool> network;                ///< --network on|off; unset leaves the device's own answer
  ads::AdsConfig ads;                         ///< --ads fill=F,latency=S,...: how the offline ads SDK answers
  std::optional<ads::ConsentStatus> consent;  ///< --consent: what consent updates report
  std::string adsFlag;                        ///< --ads as given, for a recording to repeat
  std::string consentFlag;                    ///< --consent as given, for a recording to repeat
  std::string record;                         ///< write the run's setup and input here (see RunRecorder)
  std::string replay;                         ///< play this recording back headless and compare its state hash

  // Window front end only.
  bool fullscreen = false;
  int width = 0;  ///< 0: the window's default size
  int height = 0;
  std::string screenshot;  ///< write the last frame here and quit
  bool stats = false;
  bool gles = false;  ///< draw through an OpenGL ES 3.0 context, as a phone would
  /// "high" (shadows, bloom, grain, MSAA) or "low" (the plain picture, for weak devices);
  /// empty: the saved setting, else high.
  std::string quality;
};

/// Runs the game in a window until it quits; returns the process exit code. Defined by the
/// window front end (app/window) when it is built. RunCli has already registered every module,
/// loaded content/project.json, pointed the asset and scene folders at the content root, opened
/// the settings store and set up logging and the network override; `options.scene` is checked
/// to exist when given.
int RunWindow(const RunOptions& options);

}  // namespace vesper::app

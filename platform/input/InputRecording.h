// A recorded run: the setup a run starts from (scene, seed, frame time, screen, settings) and
// every input event fed to the world with the frame it was fed before, closed by the number of
// frames run and the state hash the run ended with. The text format is described in
// docs/content-formats.md ("Recorded play").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace vesper {

struct InputRecording {
  static constexpr int kVersion = 1;

  struct Pref {
    std::string type;  ///< "int", "float" or "string", as the settings store names them
    std::string key;
    std::string value;  ///< rendered as text
  };
  struct Event {
    uint64_t frame = 0;  ///< fed before this frame ran (0: before the first)
    Input::Event event;
  };
  /// A frame whose time step differs from `dt` (window runs step by the real clock).
  struct Step {
    uint64_t frame = 0;
    double dt = 0;
  };

  std::string scene;
  uint64_t seed = 1;
  double dt = 1.0 / 60.0;  ///< seconds per frame
  int screenWidth = 0;     ///< 0: the headless default screen
  int screenHeight = 0;
  std::optional<bool> network;
  /// Run flags a replay repeats as given ("--ads", "fill=0.5"), in order.
  std::vector<std::pair<std::string, std::string>> flags;
  std::vector<Pref> prefs;
  std::vector<Event> events;  ///< in feeding order
  std::vector<Step> steps;    ///< ascending frames
  uint64_t frames = 0;        ///< frames the run took
  std::string hash;           ///< the run's final state hash, 16 hex digits

  /// The step of frame `frame`.
  double StepOf(uint64_t frame) const;
  std::string Write() const;
  /// Reads a whole recording; false with "FILE:LINE: what is wrong" in `error`.
  bool Parse(const std::string& text, const std::string& file, std::string* error);
  bool Load(const std::string& path, std::string* error);
  bool Save(const std::string& path, std::string* error) const;
};

/// "E", "7", "Space", "Up", "LeftShift"...: the names recordings use for keys; empty for None.
std::string KeyName(KeyCode key);
/// KeyCode::None for a name KeyName never gives.
KeyCode KeyFromName(std::string_view name);

}  // namespace vesper

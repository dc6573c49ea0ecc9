// Captions of what is heard, for players who cannot hear the game: each sound a source starts
// whose clip is in `clips` (and is at least `minLoudness` loud where the listener is) shows
// "[TEXT, DIRECTION]" on `label` for `showSeconds`. TEXT is the entry of `texts` at the clip's
// index; DIRECTION (for 3D sources only) is where the source is from the listener's view: "ahead", "behind", "left",
// "right", or "above"/"below" when it is mostly up or down a floor; a sound on the player (within
// 1 m across) has none. One text is shown at most every `repeatSeconds` (a loop of steps would
// otherwise fill the screen), and at most `maxLines` lines at once, newest last.
//
// On only while the saved setting "Captions" is 1 (the main menu's settings write it; off when
// never set). It is read every frame, so the setting applies at once; while off the label is
// hidden and nothing heard is kept for later.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/SoundClip.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace vesper {
class Text;
}

class SoundCaptions : public vesper::Component {
  VESPER_COMPONENT(SoundCaptions, vesper::Component)

 public:
  static constexpr const char* kSettingKey = "Captions";

  vesper::Ref<vesper::Text> label;
  std::vector<vesper::Asset<vesper::SoundClip>> clips;
  std::vector<std::string> texts;  ///< one per entry of `clips`: "footsteps", "door creaks"
  float minLoudness = 0.05f;       ///< 0..1: quieter sounds are not captioned
  float showSeconds = 3;
  float repeatSeconds = 4;
  int maxLines = 3;

  /// Whether captions are on now (read from the saved setting each frame).
  bool on = false;
  /// The last caption shown ("" before the first) and how many were shown.
  std::string lastCaption;
  int captionCount = 0;

  /// Where a sound at `offset` (source minus listener, world metres) is for a listener whose
  /// right and forward axes are given: "" when it is on the listener.
  static std::string Direction(const vesper::Vec3& offset, const vesper::Vec3& right, const vesper::Vec3& forward);

  void OnEnable() override;
  void OnFrame() override;

 private:
  struct Line {
    std::string text;
    double until = 0;
  };
  struct Shown {
    std::string text;
    double at = 0;
  };
  bool ReadSetting();
  void Show(const std::string& caption, double now);
  std::vector<Line> lines_;
  std::vector<Shown> shown_;
  uint64_t seen_ = 0;  // the last sequence number of the heard log read
  bool reportedSetting_ = false;
  bool reportedLists_ = false;
};

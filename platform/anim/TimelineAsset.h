// A timeline: named tracks laid out over a duration — activation (an object shown during its
// clips), animation (animation clips played on an object over ranges) and event (operations
// called by name at set times). Each track is bound to a scene object by its name through the
// TimelinePlayer that plays it. Authored as JSON under content/timelines/ (see
// docs/content-formats.md).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Asset.h"
#include "platform/core/Value.h"

namespace vesper {

enum class TrackKind { Activation, Animation, Event };
/// What an activation track leaves once the timeline stops.
enum class ActivationAfter { Leave, Active, Inactive, Revert };

struct TimelineRange {
  double start = 0, end = 0;  ///< [start, end)
  Asset<AnimationClip> clip;  ///< animation tracks
  double clipIn = 0;          ///< seconds into the clip at `start`
  float speed = 1;
};

struct TimelineMarker {
  double time = 0;
  std::string op;
  std::string component;  ///< empty: every component of the object that has `op`
  Value arg;
};

struct TimelineTrack {
  std::string name;  ///< what the player binds to a scene object
  TrackKind kind = TrackKind::Activation;
  std::vector<TimelineRange> ranges;    ///< sorted by start
  std::vector<TimelineMarker> markers;  ///< event tracks, sorted by time
  ActivationAfter after = ActivationAfter::Leave;
};

struct TimelineAsset {
  std::string name;
  double duration = 0;  ///< given, or the end of the last range or marker
  std::vector<TimelineTrack> tracks;

  static std::shared_ptr<TimelineAsset> FromJson(const std::string& displayPath, const std::string& text,
                                                 std::string& error);
};

}  // namespace vesper

// Loading of timeline files.
#include "platform/anim/TimelineAsset.h"

#include <algorithm>

#include "platform/anim/AnimJson.h"

namespace vesper {

namespace {

// Reads one track into `t` and raises `end` to the latest range end or marker time met so far.
// FromJson hands the same `end` to every track, so it ends up as the length of the content. On
// false the track may be half filled, and FromJson drops it.
bool ReadTrack(animjson::Reader& r, const JsonNode& n, TimelineTrack& t, double& end) {
  if (!r.Keys(n, {"name", "type", "clips", "events", "after"}, "a track")) return false;
  std::string type, after = "leave";
  if (!r.String(n, "name", t.name, true) || !r.String(n, "type", type, true) || !r.String(n, "after", after))
    return false;
  if (t.name.empty()) return r.Fail(n, "a track needs a name (the binding it plays on)");
  if (type == "activation")
    t.kind = TrackKind::Activation;
  else if (type == "animation")
    t.kind = TrackKind::Animation;
  else if (type == "event")
    t.kind = TrackKind::Event;
  else
    return r.Fail(*n.Find("type"),
                  "\"type\": expected \"activation\", \"animation\" or \"event\", found \"" + type + "\"");
  // Tested by presence, not value: even a spelled-out "leave" is refused on an animation or event
  // track.
  if (n.Find("after") && t.kind != TrackKind::Activation)
    return r.Fail(*n.Find("after"), "\"after\" belongs to activation tracks");
  // The default "leave" matches the first branch, so the failing branch is reached only when the
  // key exists and its node can be dereferenced.
  if (after == "leave")
    t.after = ActivationAfter::Leave;
  else if (after == "active")
    t.after = ActivationAfter::Active;
  else if (after == "inactive")
    t.after = ActivationAfter::Inactive;
  else if (after == "revert")
    t.after = ActivationAfter::Revert;
  else
    return r.Fail(*n.Find("after"), "\"after\": expected \"leave\", \"active\", \"inactive\" or \"revert\"");

  if (t.kind == TrackKind::Event) {
    if (n.Find("clips")) return r.Fail(*n.Find("clips"), "an event track has \"events\", not \"clips\"");
    const JsonNode* evs = r.List(n, "events", true);
    if (!evs) return false;
    for (const JsonNode& en : evs->items) {
      if (!r.Keys(en, {"time", "op", "component", "arg"}, "an event")) return false;
      TimelineMarker m;
      if (!r.Number(en, "time", m.time, true) || !r.String(en, "op", m.op, true) ||
          !r.String(en, "component", m.component))
        return false;
      if (const JsonNode* a = en.Find("arg"); a && !r.Arg(*a, m.arg)) return false;
      if (m.time < 0) return r.Fail(*en.Find("time"), "an event's time cannot be negative");
      if (m.op.empty()) return r.Fail(*en.Find("op"), "\"op\" cannot be empty");
      // Markers lengthen a timeline without a given duration: ranges ending at 4 and a marker at
      // 5.5 give 5.5.
      end = std::max(end, m.time);
      t.markers.push_back(std::move(m));
    }
    // Stable, so markers with the same time keep their order in the file.
    std::stable_sort(t.markers.begin(), t.markers.end(),
                     [](const TimelineMarker& a, const TimelineMarker& b) { return a.time < b.time; });
    return true;
  }
  if (n.Find("events")) return r.Fail(*n.Find("events"), "only event tracks have \"events\"");
  const JsonNode* clips = r.List(n, "clips", true);
  if (!clips) return false;
  for (const JsonNode& cn : clips->items) {
    // The track's kind decides both the permitted keys and whether "clip" is required; an
    // activation range that names a clip fails on the key check.
    bool anim = t.kind == TrackKind::Animation;
    if (!r.Keys(cn,
                anim ? std::initializer_list<std::string_view>{"start", "end", "clip", "clipIn", "speed"}
                     : std::initializer_list<std::string_view>{"start", "end"},
                anim ? "an animation clip" : "an activation clip"))
      return false;
    TimelineRange range;
    std::string clip;
    if (!r.Number(cn, "start", range.start, true) || !r.Number(cn, "end", range.end, true) ||
        !r.String(cn, "clip", clip, anim) || !r.Number(cn, "clipIn", range.clipIn) ||
        !r.Number(cn, "speed", range.speed))
      return false;
    if (range.start < 0 || range.end <= range.start) return r.Fail(cn, "a clip needs 0 <= start < end");
    range.clip = Asset<AnimationClip>(clip);
    end = std::max(end, range.end);
    t.ranges.push_back(std::move(range));
  }
  std::stable_sort(t.ranges.begin(), t.ranges.end(),
                   [](const TimelineRange& a, const TimelineRange& b) { return a.start < b.start; });
  // With the ranges sorted by start, comparing neighbours finds any overlap. Touching is allowed:
  // [0, 2) followed by [2, 3) passes because 2 < 2 is false.
  for (size_t i = 1; i < t.ranges.size(); ++i)
    if (t.ranges[i].start < t.ranges[i - 1].end) return r.Fail(clips->items[i], "clips on one track may not overlap");
  return true;
}

}  // namespace

// Errors gather in the reader and are turned into a null result at one place near the end. The
// name starts as the file's stem, which a "name" key replaces.
std::shared_ptr<TimelineAsset> TimelineAsset::FromJson(const std::string& displayPath, const std::string& text,
                                                       std::string& error) {
  auto doc = ParseJson(displayPath, text, error);
  if (!doc) return nullptr;
  animjson::Reader r(*doc);
  const JsonNode& root = doc->root;
  auto t = std::make_shared<TimelineAsset>();
  t->name = animjson::FileStem(displayPath);
  double end = 0, duration = -1;
  if (r.Keys(root, {"name", "duration", "tracks"}, "a timeline") && r.String(root, "name", t->name) &&
      r.Number(root, "duration", duration)) {
    // -1 marks a duration that was not given, so the key's presence must be tested too, or every
    // file without one would fail. After a failure here r.ok() is false and the tracks are not
    // read.
    if (root.Find("duration") && duration <= 0) r.Fail(*root.Find("duration"), "\"duration\" must be positive");
    if (const JsonNode* tracks = r.ok() ? r.List(root, "tracks", true) : nullptr) {
      for (const JsonNode& tn : tracks->items) {
        TimelineTrack track;
        if (!ReadTrack(r, tn, track, end)) break;
        t->tracks.push_back(std::move(track));
      }
    }
  }
  if (!r.ok()) {
    error = r.error();
    return nullptr;
  }
  // A given duration wins even when it is shorter than the content: 3 with a clip ending at 5
  // gives 3. With neither a duration nor tracks the length is 0.
  t->duration = duration > 0 ? duration : end;
  return t;
}

}  // namespace vesper

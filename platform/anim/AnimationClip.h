// An animation clip: keyed curves on properties of an object and its descendants, plus timed
// events that call operations by name on the animated object. Authored as JSON under
// content/animations/ (see docs/content-formats.md) and shared through the asset cache.
//
// Clips only describe motion. Players (Animator, Animation, TimelinePlayer) sample them into a
// Pose, blend poses if they need to, write the result and fire the events they passed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Value.h"

namespace vesper {

class SceneObject;
class Transform;

enum class ClipWrap { Once, Loop, Clamp };

/// What a curve drives. Component fields name a registered type and one of its number or bool
/// fields ("Light.intensity"). RotationX..W are the local rotation's quaternion components
/// (imported models): the four are written together and normalised, so sampling them key by key
/// interpolates the rotation (see Pose::Apply).
enum class AnimProperty {
  PositionX,
  PositionY,
  PositionZ,
  EulerX,
  EulerY,
  EulerZ,
  ScaleX,
  ScaleY,
  ScaleZ,
  RotationX,
  RotationY,
  RotationZ,
  RotationW,
  Active,
  ComponentField
};

struct AnimKey {
  float time = 0;
  float value = 0;
};

struct AnimCurve {
  std::string path;  ///< below the animated object, "" for the object itself
  AnimProperty property = AnimProperty::PositionX;
  std::string component, field;  ///< ComponentField only
  bool step = false;             ///< hold each key's value until the next key
  std::vector<AnimKey> keys;     ///< sorted by time, at least one

  float Evaluate(float time) const;
  /// The same value; `hint` (kept by the caller per curve, 0 at first) remembers where the
  /// last call found its keys, so playback moving forward finds them without a search.
  float Evaluate(float time, uint32_t& hint) const;

  /// Where a time falls among the keys: the search half of Evaluate. It is the same for every
  /// curve whose keys have the same times (a model's clips key all their curves together), so
  /// one search can serve them all.
  struct Span {
    enum Kind : uint8_t { None, First, Last, Between } kind = None;
    uint32_t next = 0;  ///< Between: the first key later than the time
    float frac = 0;     ///< Between: how far the time lies from the key before `next` to it
  };
  Span Locate(float time, uint32_t& hint) const;
  /// The value at a span found by Locate on this curve or one with the same key times.
  float ValueAt(const Span& at) const {
    switch (at.kind) {
      case Span::None: return 0;
      case Span::First: return keys.front().value;
      case Span::Last: return keys.back().value;
      case Span::Between: break;
    }
    const AnimKey& b = keys[at.next];
    const AnimKey& a = keys[at.next - 1];
    if (step || b.time <= a.time) return a.value;
    return Lerp(a.value, b.value, at.frac);
  }
  /// Whether both curves have keys at the same times (bit for bit).
  bool SameKeyTimes(const AnimCurve& o) const;
};

struct ClipEvent {
  float time = 0;
  std::string op;
  Value arg;
};

struct AnimationClip {
  std::string name;  ///< "name" in the file, else the file name without extensions
  float length = 0;
  ClipWrap wrap = ClipWrap::Once;
  std::vector<AnimCurve> curves;
  std::vector<ClipEvent> events;  ///< sorted by time

  bool loops() const { return wrap == ClipWrap::Loop; }
  /// Clip-local time for a playback time: wrapped when looping, else clamped to [0, length].
  double LocalTime(double playTime) const;

  /// Parses the JSON text of a clip file. Errors read "path:line:col: message".
  static std::shared_ptr<AnimationClip> FromJson(const std::string& displayPath, const std::string& text,
                                                 std::string& error);
};

/// Curve paths below one root object, resolved to object ids and kept from frame to frame while
/// the world's hierarchy is unchanged (World::hierarchyEdits): a renamed, moved, made or
/// destroyed object drops them all, so a path finds what Transform::Find would find now. A
/// player keeps one for the object it animates.
class PathCache {
 public:
  /// The same as `root.transform().Find(path)`; the pointer is good for this call only.
  Transform* Find(SceneObject& root, const std::string& path);

 private:
  ObjectId root_;
  uint64_t edits_ = 0;
  std::unordered_map<std::string, ObjectId> found_;  // a none id: nothing at that path
};

/// Sampled property values for one animated object, before they are written. Values are kept
/// per (target object, property); blending works on these, so players can cross-fade and layer.
class Pose {
 public:
  struct Entry {
    ObjectId object;
    AnimProperty property;
    std::string component, field;
    float value;
  };

  /// Adds every curve of `clip` sampled at clip-local `time`, targets found below `root`
  /// (through `paths` when given: it must be kept for this `root`).
  void Sample(const AnimationClip& clip, SceneObject& root, double time, PathCache* paths = nullptr);
  void Set(const Entry& e);
  /// Blends `over` on top of this pose with weight w: shared entries lerp, entries only in
  /// `over` lerp from the target's current value.
  void Blend(const Pose& over, float w);
  /// Writes every entry to its object (transform values grouped per object).
  void Apply() const;
  bool empty() const { return entries_.empty(); }
  const std::vector<Entry>& entries() const { return entries_; }
  const Entry* Find(ObjectId object, AnimProperty p, const std::string& component, const std::string& field) const;
  /// Empties the pose, keeping its room.
  void Clear() {
    entries_.clear();
    indexed_ = false;
    cursor_ = 0;
    if (++epoch_ == 0) {  // wrapped: no slot may look current
      std::fill(table_.begin(), table_.end(), Slot{});
      epoch_ = 1;
    }
  }

  /// The value the target holds now (for blending in from it).
  static float Current(const Entry& e) { return Current(e.object, e.property, e.component, e.field); }
  static float Current(ObjectId object, AnimProperty p, const std::string& component, const std::string& field);

 private:
  Entry* FindMutable(const Entry& like);
  void Push(Entry e);
  /// The entry with that key, made with `value` if there is none (one probe either way);
  /// `added` says which.
  Entry& FindOrAdd(ObjectId object, AnimProperty p, const std::string& component, const std::string& field, float value,
                   bool* added = nullptr);
  void Index(uint32_t entry);
  std::vector<Entry> entries_;
  // Entry numbers by key, open-addressed, once the pose holds more than a few entries: a
  // modelled figure has hundreds, and every sample, blend and rest lookup finds its entry here
  // rather than by a walk over all of them. Entries are never removed but all at once, by
  // Clear, which starts a new epoch: slots of older epochs read as free, so a pose reused every
  // frame neither reallocates nor wipes its table.
  struct Slot {
    uint32_t entry = 0;
    uint32_t epoch = 0;
  };
  std::vector<Slot> table_;
  uint32_t epoch_ = 1;
  bool indexed_ = false;  // entries are in the table
  // Where the last look-up found its entry, plus one. Poses are mostly read in the order they
  // were written (a clip's curves, the pose blended over them), so the next key asked for is
  // usually there; keys are distinct, so a match there is the entry the table would give.
  mutable size_t cursor_ = 0;
};

/// Writes one object's animated values: transform values are gathered and set together when
/// `Finish` is called (a quaternion's four parts normalised as one), fields and the active flag
/// as they come, the active flag last. Pose::Apply and the animator write through it, so both
/// write alike. Lives for one object's write; the object must stay alive meanwhile.
class PoseWriter {
 public:
  explicit PoseWriter(SceneObject& object);
  void Add(AnimProperty p, const std::string& component, const std::string& field, float value) {
    if (p == AnimProperty::ComponentField)
      AddField(component, field, value);
    else
      Add(p, value);
  }
  /// A property other than ComponentField.
  void Add(AnimProperty p, float value) {
    const int i = int(p);
    if (p <= AnimProperty::PositionZ) {
      pos_[i - int(AnimProperty::PositionX)] = value;
      movePos_ = true;
    } else if (p <= AnimProperty::EulerZ) {
      // The object's own angles are read (an inverse trigonometric conversion) only when the
      // pose leaves some of the three unset; see TakeEuler.
      euler_[i - int(AnimProperty::EulerX)] = value;
      eulerSet_ |= uint8_t(1u << (i - int(AnimProperty::EulerX)));
      moveEuler_ = true;
    } else if (p <= AnimProperty::ScaleZ) {
      scale_[i - int(AnimProperty::ScaleX)] = value;
      moveScale_ = true;
    } else if (p <= AnimProperty::RotationW) {
      switch (p) {
        case AnimProperty::RotationX: rot_.x = value; break;
        case AnimProperty::RotationY: rot_.y = value; break;
        case AnimProperty::RotationZ: rot_.z = value; break;
        default: rot_.w = value; break;
      }
      moveRot_ = true;
    } else if (p == AnimProperty::Active) {
      active_ = value >= 0.5f ? 1 : 0;
    }
  }
  void AddField(const std::string& component, const std::string& field, float value);
  void Finish();

 private:
  SceneObject& o_;
  Transform& t_;
  Vec3 pos_, scale_, euler_{};
  Quat rot_;
  bool movePos_ = false, moveEuler_ = false, moveScale_ = false, moveRot_ = false;
  uint8_t eulerSet_ = 0;  // the Euler components the pose gave
  int active_ = -1;
  /// Fills the Euler components the pose did not give from the object's angles as they are
  /// now; done before anything else could turn the object (a field written, Finish).
  void TakeEuler();
};

/// Calls the events of `clip` whose time lies in the stretch of playback from `from` to `to`
/// (playback times, not wrapped): times in (from, to], or [from, to] when `inclusiveStart`.
/// Looping clips fire again in each pass. Stops early if the object goes away.
void FireClipEvents(const AnimationClip& clip, ObjectRef target, double from, double to, bool inclusiveStart);

}  // namespace vesper

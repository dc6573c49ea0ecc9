// An animation clip: keyed curves on properties of an object and its descendants, plus timed
// events that call operations by name on the animated object. Authored as JSON under
// content/animations/ (see docs/content-formats.md) and shared through the asset cache.
//
// Clips only describe motion. Players (Animator, Animation, TimelinePlayer) sample them into a
// Pose, blend poses if they need to, write the result and fire the events they passed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Value.h"

namespace vesper {

class SceneObject;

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

  /// Adds every curve of `clip` sampled at clip-local `time`, targets found below `root`.
  void Sample(const AnimationClip& clip, SceneObject& root, double time);
  void Set(const Entry& e);
  /// Blends `over` on top of this pose with weight w: shared entries lerp, entries only in
  /// `over` lerp from the target's current value.
  void Blend(const Pose& over, float w);
  /// Writes every entry to its object (transform values grouped per object).
  void Apply() const;
  bool empty() const { return entries_.empty(); }
  const std::vector<Entry>& entries() const { return entries_; }
  const Entry* Find(ObjectId object, AnimProperty p, const std::string& component, const std::string& field) const;
  void Clear() { entries_.clear(); }

  /// The value the target holds now (for blending in from it).
  static float Current(const Entry& e);

 private:
  Entry* FindMutable(const Entry& like);
  std::vector<Entry> entries_;
};

/// Calls the events of `clip` whose time lies in the stretch of playback from `from` to `to`
/// (playback times, not wrapped): times in (from, to], or [from, to] when `inclusiveStart`.
/// Looping clips fire again in each pass. Stops early if the object goes away.
void FireClipEvents(const AnimationClip& clip, ObjectRef target, double from, double to, bool inclusiveStart);

}  // namespace vesper

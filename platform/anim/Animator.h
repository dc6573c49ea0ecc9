// The animator: runs an AnimatorController's state machines on its object. Game code talks to it
// through parameters by name (SetFloat, SetBool, SetInteger, SetTrigger) and layer weights; the
// authored transitions decide which clips play. Evaluated by the animation service after the
// per-frame hooks, on scaled time.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"

namespace vesper {

class Animator : public Component, public LateAnimated {
  VESPER_COMPONENT(Animator, Component)

 public:
  Asset<AnimatorController> controller;
  float speed = 1;            ///< multiplies every state's speed; 0 holds the pose
  bool unscaledTime = false;  ///< run on real time (menus that animate while the game is slowed)

  // --- Parameters (a name the controller does not declare is logged once and ignored) ---
  void SetFloat(const std::string& name, float value);
  void SetInteger(const std::string& name, int value);
  void SetBool(const std::string& name, bool value);
  /// Stays set until a transition that tests it fires (which clears it) or ResetTrigger.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  float GetFloat(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  bool GetBool(const std::string& name) const;
  bool HasParameter(const std::string& name) const;

  // --- Layers ---
  int layerCount() const { return int(layers_.size()); }
  /// Layer 0 always counts fully; other layers blend over the ones below by their weight.
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;

  // --- States ---
  /// Switches `layer` (or, with -1, the first layer that has the state) to `state` at once.
  void Play(const std::string& state, int layer = -1, float normalizedTime = 0);
  /// Play on the first layer that has the state (the form scene callbacks use).
  void PlayState(const std::string& state) { Play(state); }
  bool IsInState(const std::string& state, int layer = 0) const;
  /// The state the layer is in; during a cross-fade, the one it is leaving.
  std::string CurrentStateName(int layer = 0) const;
  /// The state a running cross-fade goes to, empty otherwise.
  std::string NextStateName(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  /// Time in the current state in clip lengths (1.5 = halfway through the second pass).
  float NormalizedTime(int layer = 0) const;

  /// One evaluation step of `dt` seconds (the animation service calls it every frame).
  void Update(float dt);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateAnimate(float dt, float unscaledDt) override;

 private:
  struct StateRun {
    int state = -1;
    double norm = 0;      // normalised time
    double prevNorm = 0;  // before the last advance
  };
  struct LayerRun {
    StateRun cur, next;
    bool fading = false;
    float fadeTime = 0, fadeDuration = 0;
    float weight = 1;
    bool entered = false;  // the default state's start has been played
  };

  // A pose of numbered properties (see Binding): entries in the order they were added, and
  // each number's place among them, so finding one is an array read. Reused every frame:
  // Clear starts a new epoch rather than wiping the places.
  class SlotPose {
   public:
    struct Entry {
      uint32_t slot;
      float value;
    };
    void Clear() {
      entries_.clear();
      if (++epoch_ == 0) {  // wrapped: no place may look current
        std::fill(stamp_.begin(), stamp_.end(), 0u);
        epoch_ = 1;
      }
    }
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }
    bool Has(uint32_t slot) const { return slot < stamp_.size() && stamp_[slot] == epoch_; }
    /// The entry for `slot`, added with `value` if there is none (`added` says which).
    float& FindOrAdd(uint32_t slot, float value, bool* added = nullptr) {
      if (Has(slot)) {
        if (added) *added = false;
        return entries_[at_[slot]].value;
      }
      if (added) *added = true;
      if (slot >= stamp_.size()) {
        stamp_.resize(size_t(slot) + 1, 0u);
        at_.resize(size_t(slot) + 1, 0u);
      }
      stamp_[slot] = epoch_;
      at_[slot] = uint32_t(entries_.size());
      entries_.push_back({slot, value});
      return entries_.back().value;
    }

   private:
    std::vector<Entry> entries_;
    std::vector<uint32_t> stamp_, at_;  // per slot: the epoch it was added in, its entry
    uint32_t epoch_ = 1;
  };
  // One property an animated clip drives (target object, property, component and field),
  // numbered the first time a clip's curve is bound to it. Numbers are given again from
  // scratch at the start of an update after the hierarchy changed, when no pose holds any.
  struct Binding {
    ObjectId object;
    AnimProperty property;
    std::string component, field;
    uint32_t target = 0;     // the object's place in targets_
    bool restKnown = false;  // `rest` holds the value of rest_ for this property
    float rest = 0;
  };
  // A state's clip with each curve's property number, -1 where its path finds nothing. Good
  // while the clip is the same one and the hierarchy has not changed since.
  struct BoundClip {
    const AnimationClip* clip = nullptr;  // only compared, never followed
    uint64_t edits = 0;
    std::vector<int32_t> slots;
    std::vector<uint32_t> hints;  // per curve, for AnimCurve::Evaluate
    // Per curve: every key holds the same value, which is then the value at any time (a model's
    // clips key most bones' position and scale without moving them).
    std::vector<uint8_t> constant;
    // Per curve: its keys have the times of the numbered, not constant curve before it, so the
    // search for that one serves it too.
    std::vector<uint8_t> sharesTimes;
    bool restsKnown = false;  // RestOf has been asked for every numbered curve
  };

  bool Ensure();  // loads the controller and builds parameters and layers when needed
  int Param(const std::string& name, const char* want) const;
  double StateLength(const AnimState& s) const;
  void Enter(size_t layer, StateRun& run, int state, float normalizedTime);
  void Advance(const AnimState& s, StateRun& run, double dt);
  bool Holds(const AnimTransition& t) const;
  bool ExitReached(const AnimTransition& t, const AnimState& s, const StateRun& run) const;
  void Fire(size_t layer, const AnimTransition& t);
  void SamplePose(size_t layer, const StateRun& run, SlotPose& out);
  void FireEvents(const AnimState& s, double fromNorm, double toNorm, bool inclusive);
  const AnimationClip* DominantClip(const AnimState& s, double* length) const;
  /// Every state's clips numbered, for boundClips_.
  void NumberClips();
  /// Forgets every property number (at the start of an update, after a hierarchy change).
  void Unbind();
  uint32_t SlotOf(ObjectId object, const AnimCurve& c);
  BoundClip& Bind(size_t clipNumber, const AnimationClip& clip);
  /// Calls fn(number, value) for each numbered curve of the clip, in order, at clip-local `at`.
  template <class Fn>
  void EachValue(BoundClip& bc, const AnimationClip& clip, float at, Fn&& fn);
  /// Adds every curve of the clip sampled at clip-local `time`.
  void Sample(size_t clipNumber, const AnimationClip& clip, double time, SlotPose& out);
  /// The layer's pose at weight 1 and without a cross-fade, written over `result` as blending
  /// it there would, without the layer's own pose in between. False (nothing done) for a 1D
  /// blend whose two clips drive different properties or lack one: that takes the general way.
  bool SampleOver(size_t layer, const StateRun& run, SlotPose& result);
  /// Records the rest value of every property the bound clip drives.
  void KnowRests(BoundClip& bc);
  /// Blends `over` on top of `base` with weight w: shared entries lerp, entries only in `over`
  /// lerp from the target's current value.
  void Blend(SlotPose& base, const SlotPose& over, float w);
  /// Gives `base` the rest value of every property `over` animates and `base` does not, so a
  /// partial blend starts from the rest pose rather than from last frame's blended value.
  void FillFromRest(SlotPose& base, const SlotPose& over);
  /// The property's rest value, recorded from the scene the first time it is asked for.
  float RestOf(uint32_t slot);
  /// Writes every entry to its object: objects in the order they first appear, each with its
  /// entries in order (transform values together).
  void Apply(const SlotPose& pose);

  std::shared_ptr<const AnimatorController> ctrl_;
  std::string loadedPath_;
  std::vector<float> params_;
  std::vector<LayerRun> layers_;
  Pose rest_;        // each animated property's value before this animator first wrote it
  PathCache paths_;  // its clips' curve targets below its object
  std::vector<std::vector<uint32_t>> clipNumbers_;  // [layer][state]: its first clip's number
  std::vector<BoundClip> boundClips_;
  std::vector<Binding> bindings_;
  // Per property number, what writing a pose reads of its binding, packed apart from the names.
  std::vector<uint32_t> slotTarget_;
  std::vector<AnimProperty> slotProperty_;
  std::map<std::tuple<ObjectId, AnimProperty, std::string, std::string>, uint32_t> slotOf_;
  std::vector<ObjectId> targets_;
  std::unordered_map<ObjectId, uint32_t> targetOf_;
  uint64_t bindEdits_ = 0;
  bool bound_ = false;  // bindings_ were made under bindEdits_
  // Scratch of Update, kept so that a figure's poses keep their room from frame to frame.
  SlotPose result_, layerPose_, nextPose_, blendPose_;
  std::vector<float> blendScratch_;
  std::vector<uint32_t> applyNext_, applyHead_, applyTail_, applyStamp_, applyOrder_;
  uint32_t applyEpoch_ = 0;
  // The property numbers the chains above were built for, under numbering `applyNumbering_`:
  // a pose with the same numbers in the same order (a figure in the same states) reuses them.
  std::vector<uint32_t> applySlots_;
  uint64_t numbering_ = 0, applyNumbering_ = ~uint64_t(0);  // numbering_ counts Unbind calls
  mutable std::set<std::string> warned_;
};

}  // namespace vesper

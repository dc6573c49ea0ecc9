// The animator: runs an AnimatorController's state machines on its object. Game code talks to it
// through parameters by name (SetFloat, SetBool, SetInteger, SetTrigger) and layer weights; the
// authored transitions decide which clips play. Evaluated by the animation service after the
// per-frame hooks, on scaled time.
#pragma once

#include <memory>
#include <set>
#include <string>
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

  bool Ensure();  // loads the controller and builds parameters and layers when needed
  int Param(const std::string& name, const char* want) const;
  double StateLength(const AnimState& s) const;
  void Enter(size_t layer, StateRun& run, int state, float normalizedTime);
  void Advance(const AnimState& s, StateRun& run, double dt);
  bool Holds(const AnimTransition& t) const;
  bool ExitReached(const AnimTransition& t, const AnimState& s, const StateRun& run) const;
  void Fire(size_t layer, const AnimTransition& t);
  void SamplePose(const AnimState& s, const StateRun& run, Pose& out);
  void FireEvents(const AnimState& s, double fromNorm, double toNorm, bool inclusive);
  const AnimationClip* DominantClip(const AnimState& s, double* length) const;
  /// Gives `base` the rest value of every property `over` animates and `base` does not, so a
  /// partial blend starts from the rest pose rather than from last frame's blended value.
  void FillFromRest(Pose& base, const Pose& over);
  /// The property's rest value, recorded from the scene the first time it is asked for.
  const Pose::Entry& RestOf(const Pose::Entry& e);

  std::shared_ptr<const AnimatorController> ctrl_;
  std::string loadedPath_;
  std::vector<float> params_;
  std::vector<LayerRun> layers_;
  Pose rest_;        // each animated property's value before this animator first wrote it
  PathCache paths_;  // its clips' curve targets below its object
  // Scratch of Update, kept so that a figure's poses keep their room from frame to frame.
  Pose result_, layerPose_, nextPose_, blendPose_;
  mutable std::set<std::string> warned_;
};

}  // namespace vesper

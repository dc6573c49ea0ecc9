// An animator controller: the parameters, layers and per-layer state machines an Animator runs.
// Authored as JSON under content/animations/*.controller.json (see docs/content-formats.md).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Asset.h"

namespace vesper {

enum class AnimParamType { Float, Int, Bool, Trigger };

struct AnimParam {
  std::string name;
  AnimParamType type = AnimParamType::Float;
  float defaultValue = 0;  ///< bools and triggers: 0 or 1
};

enum class ConditionMode { Greater, Less, Equals, NotEquals, True, False, Trigger };

struct AnimCondition {
  int param = -1;  ///< index into the controller's parameters
  ConditionMode mode = ConditionMode::True;
  float threshold = 0;
};

struct AnimTransition {
  int to = -1;  ///< state index in the layer
  std::vector<AnimCondition> conditions;
  float exitTime = -1;               ///< normalised; < 0: none
  float duration = 0;                ///< cross-fade seconds; 0 switches at once
  float offset = 0;                  ///< normalised start time in the destination
  bool canTransitionToSelf = false;  ///< any-state transitions only
};

/// One clip of a 1D blend: used around `threshold` of the blend parameter.
struct BlendMotion {
  float threshold = 0;
  Asset<AnimationClip> clip;
};

struct AnimState {
  std::string name;
  Asset<AnimationClip> clip;  ///< empty: a state that animates nothing (lasts one second)
  int blendParam = -1;        ///< >= 0: a 1D blend over `blend` by this float parameter
  std::vector<BlendMotion> blend;
  float speed = 1;
  std::vector<AnimTransition> transitions;
};

struct AnimLayer {
  std::string name;
  float weight = 1;
  int defaultState = 0;
  std::vector<AnimState> states;
  std::vector<AnimTransition> anyState;
  int FindState(const std::string& name) const;
};

struct AnimatorController {
  std::vector<AnimParam> parameters;
  std::vector<AnimLayer> layers;
  int FindParam(const std::string& name) const;

  static std::shared_ptr<AnimatorController> FromJson(const std::string& displayPath, const std::string& text,
                                                      std::string& error);
};

}  // namespace vesper

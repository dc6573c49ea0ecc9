// Loading of animator controller files.
#include "platform/anim/AnimatorController.h"

#include "platform/anim/AnimJson.h"

namespace vesper {

// Linear search by exact name; the first match wins and -1 means none. Layer relies on the -1 both
// to detect duplicate names before it adds a state and to reject unknown transition targets.
int AnimLayer::FindState(const std::string& n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return int(i);
  return -1;
}

// The index returned here is what conditions and blends store in place of the name, so the order
// of `parameters` must not change once layers have been read.
int AnimatorController::FindParam(const std::string& n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return int(i);
  return -1;
}

namespace {

// Fills `c` from the JSON tree. Each method returns false once something is wrong, with the
// message kept in `r`, and callers stop there. `c` may then be half filled, which is harmless
// because FromJson drops it. Both references must outlive the loader.
struct Loader {
  animjson::Reader& r;
  AnimatorController& c;

  bool Param(const JsonNode& n) {
    if (!r.Keys(n, {"name", "type", "default"}, "a parameter")) return false;
    AnimParam p;
    std::string type;
    if (!r.String(n, "name", p.name, true) || !r.String(n, "type", type, true)) return false;
    if (p.name.empty()) return r.Fail(n, "a parameter needs a name");
    if (c.FindParam(p.name) >= 0) return r.Fail(n, "parameter \"" + p.name + "\" is declared twice");
    if (type == "float")
      p.type = AnimParamType::Float;
    else if (type == "int")
      p.type = AnimParamType::Int;
    else if (type == "bool")
      p.type = AnimParamType::Bool;
    else if (type == "trigger")
      p.type = AnimParamType::Trigger;
    else
      return r.Fail(*n.Find("type"), "\"type\": expected \"float\", \"int\", \"bool\" or \"trigger\"");
    // Without "default" the AnimParam keeps its own initial value. The JSON kind must suit the
    // type: true gives 1 for a bool or trigger, 2.7 on an int parameter is cut to 2, and a number
    // on a bool is an error.
    if (const JsonNode* d = n.Find("default")) {
      if (d->kind == JsonNode::Kind::Bool && (p.type == AnimParamType::Bool || p.type == AnimParamType::Trigger))
        p.defaultValue = d->b ? 1.f : 0.f;
      else if (d->IsNumber() && (p.type == AnimParamType::Float || p.type == AnimParamType::Int))
        p.defaultValue = p.type == AnimParamType::Int ? float(int(d->Number())) : float(d->Number());
      else
        return r.Fail(*d, "\"default\" does not fit a " + type + " parameter");
    }
    c.parameters.push_back(p);
    return true;
  }

  // Turns the parameter name into an index, so the parameter must have been declared already.
  // "value" is optional and accepted with every mode, even those that are not numeric.
  bool Condition(const JsonNode& n, AnimCondition& out) {
    if (!r.Keys(n, {"param", "mode", "value"}, "a condition")) return false;
    std::string name, mode;
    if (!r.String(n, "param", name, true) || !r.String(n, "mode", mode, true) || !r.Number(n, "value", out.threshold))
      return false;
    out.param = c.FindParam(name);
    if (out.param < 0) return r.Fail(*n.Find("param"), "no parameter \"" + name + "\"");
    AnimParamType t = c.parameters[size_t(out.param)].type;
    bool numeric = t == AnimParamType::Float || t == AnimParamType::Int;
    bool fits = true;
    // Each branch sets the mode and whether it suits the parameter's type; the comma keeps both in
    // one unbraced statement. "true" on a trigger parameter is stored as Trigger, not True, while
    // "false" is accepted for bools only.
    if (mode == "greater")
      out.mode = ConditionMode::Greater, fits = numeric;
    else if (mode == "less")
      out.mode = ConditionMode::Less, fits = numeric;
    else if (mode == "equals")
      out.mode = ConditionMode::Equals, fits = numeric;
    else if (mode == "notEquals")
      out.mode = ConditionMode::NotEquals, fits = numeric;
    else if (mode == "true")
      out.mode = t == AnimParamType::Trigger ? ConditionMode::Trigger : ConditionMode::True,
      fits = t == AnimParamType::Bool || t == AnimParamType::Trigger;
    else if (mode == "false")
      out.mode = ConditionMode::False, fits = t == AnimParamType::Bool;
    else if (mode == "trigger")
      out.mode = ConditionMode::Trigger, fits = t == AnimParamType::Trigger;
    else
      return r.Fail(
          *n.Find("mode"),
          "\"mode\": expected greater, less, equals, notEquals, true, false or trigger, found \"" + mode + "\"");
    // Tested after the chain so that an unknown mode and a known mode on the wrong type get
    // different messages.
    if (!fits) return r.Fail(*n.Find("mode"), "mode \"" + mode + "\" does not apply to parameter \"" + name + "\"");
    return true;
  }

  // `layer` must already hold all its states, since the target is stored as an index into them.
  // `any` marks an anyState transition, the only kind whose keys may include
  // "canTransitionToSelf".
  bool Transition(const JsonNode& n, const AnimLayer& layer, bool any, AnimTransition& out) {
    if (!r.Keys(n,
                any ? std::initializer_list<std::string_view>{"to", "conditions", "exitTime", "duration", "offset",
                                                              "canTransitionToSelf"}
                    : std::initializer_list<std::string_view>{"to", "conditions", "exitTime", "duration", "offset"},
                "a transition"))
      return false;
    std::string to;
    if (!r.String(n, "to", to, true) || !r.Number(n, "exitTime", out.exitTime) ||
        !r.Number(n, "duration", out.duration) || !r.Number(n, "offset", out.offset) ||
        !r.Bool(n, "canTransitionToSelf", out.canTransitionToSelf))
      return false;
    out.to = layer.FindState(to);
    if (out.to < 0) return r.Fail(*n.Find("to"), "no state \"" + to + "\" in layer \"" + layer.name + "\"");
    if (out.duration < 0) return r.Fail(*n.Find("duration"), "\"duration\" cannot be negative");
    // Only a written value is checked, because a negative exitTime is how the check below
    // recognises a transition without one.
    if (n.Find("exitTime") && out.exitTime < 0) return r.Fail(*n.Find("exitTime"), "\"exitTime\" cannot be negative");
    if (const JsonNode* conds = r.List(n, "conditions")) {
      for (const JsonNode& cn : conds->items) {
        AnimCondition cond;
        if (!Condition(cn, cond)) return false;
        out.conditions.push_back(cond);
      }
    }
    // A malformed "conditions" also leaves the list empty, so this stops before the next check can
    // report the wrong cause.
    if (!r.ok()) return false;
    // For example, a transition with only "to" and "duration" is rejected, while one with
    // "exitTime" 0 and no conditions passes.
    if (out.conditions.empty() && out.exitTime < 0)
      return r.Fail(n, "a transition needs conditions or an exit time (it would fire at once, every frame)");
    return true;
  }

  // Reads everything but the transitions: their key is allowed here, but Layer reads them once
  // every state of the layer exists. A state with neither clip nor blend is accepted.
  bool State(const JsonNode& n, AnimState& s) {
    if (!r.Keys(n, {"name", "clip", "speed", "blend", "transitions"}, "a state")) return false;
    std::string clip;
    if (!r.String(n, "name", s.name, true) || !r.String(n, "clip", clip) || !r.Number(n, "speed", s.speed))
      return false;
    if (s.name.empty()) return r.Fail(n, "a state needs a name");
    s.clip = Asset<AnimationClip>(clip);
    if (const JsonNode* b = n.Find("blend")) {
      if (!clip.empty()) return r.Fail(*b, "a state has either \"clip\" or \"blend\"");
      if (!r.Keys(*b, {"param", "motions"}, "a blend")) return false;
      std::string param;
      if (!r.String(*b, "param", param, true)) return false;
      s.blendParam = c.FindParam(param);
      if (s.blendParam < 0 || c.parameters[size_t(s.blendParam)].type != AnimParamType::Float)
        return r.Fail(*b->Find("param"), "a blend needs a float parameter; \"" + param + "\" is not one");
      const JsonNode* motions = r.List(*b, "motions", true);
      if (!motions) return false;
      for (const JsonNode& mn : motions->items) {
        if (!r.Keys(mn, {"threshold", "clip"}, "a blend motion")) return false;
        BlendMotion m;
        std::string mclip;
        if (!r.Number(mn, "threshold", m.threshold, true) || !r.String(mn, "clip", mclip, true)) return false;
        // Strictly increasing: thresholds 0, 0.5, 0.5 fail at the third motion. The motions
        // therefore stay sorted in file order and no two share a threshold.
        if (!s.blend.empty() && m.threshold <= s.blend.back().threshold)
          return r.Fail(mn, "blend thresholds must increase");
        m.clip = Asset<AnimationClip>(mclip);
        s.blend.push_back(std::move(m));
      }
      if (s.blend.empty()) return r.Fail(*motions, "a blend needs at least one motion");
    }
    return true;
  }

  bool Layer(const JsonNode& n, size_t index) {
    if (!r.Keys(n, {"name", "weight", "defaultState", "states", "anyState"}, "a layer")) return false;
    AnimLayer layer;
    layer.name = "Layer " + std::to_string(index);
    // Unless the file gives a weight, the first layer counts fully and the others start at 0,
    // without effect until their weight is raised.
    layer.weight = index == 0 ? 1.f : 0.f;
    std::string def;
    if (!r.String(n, "name", layer.name) || !r.Number(n, "weight", layer.weight) || !r.String(n, "defaultState", def))
      return false;
    const JsonNode* states = r.List(n, "states", true);
    if (!states) return false;
    if (states->items.empty()) return r.Fail(*states, "a layer needs at least one state");
    // States first, so transitions may name any state of the layer.
    for (const JsonNode& sn : states->items) {
      AnimState s;
      if (!State(sn, s)) return false;
      if (layer.FindState(s.name) >= 0) return r.Fail(sn, "state \"" + s.name + "\" is declared twice");
      layer.states.push_back(std::move(s));
    }
    // `states->items[i]` and `layer.states[i]` match because the loop above added exactly one
    // state per item or returned.
    for (size_t i = 0; i < states->items.size(); ++i) {
      if (const JsonNode* ts = r.List(states->items[i], "transitions")) {
        for (const JsonNode& tn : ts->items) {
          AnimTransition t;
          if (!Transition(tn, layer, false, t)) return false;
          layer.states[i].transitions.push_back(std::move(t));
        }
      }
    }
    if (const JsonNode* any = r.List(n, "anyState")) {
      for (const JsonNode& tn : any->items) {
        AnimTransition t;
        if (!Transition(tn, layer, true, t)) return false;
        layer.anyState.push_back(std::move(t));
      }
    }
    // Looked up only after the states are in. When the key is absent, the layer keeps the initial
    // `defaultState` of AnimLayer.
    if (!def.empty()) {
      layer.defaultState = layer.FindState(def);
      if (layer.defaultState < 0) return r.Fail(*n.Find("defaultState"), "no state \"" + def + "\" in this layer");
    }
    // The preset weights 1 and 0 are in range, so a failure here means the file has a "weight" key
    // and Find returns a node.
    if (layer.weight < 0 || layer.weight > 1) return r.Fail(*n.Find("weight"), "\"weight\" must lie in [0, 1]");
    c.layers.push_back(std::move(layer));
    // Not simply true: a "transitions" or "anyState" of the wrong kind is skipped by the loops
    // above, and its error shows up only here.
    return r.ok();
  }
};

}  // namespace

// Returns a complete controller, or null with `error` set; a partly read one is never handed out.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const std::string& displayPath,
                                                                 const std::string& text, std::string& error) {
  auto doc = ParseJson(displayPath, text, error);
  if (!doc) return nullptr;
  animjson::Reader r(*doc);
  auto c = std::make_shared<AnimatorController>();
  Loader l{r, *c};
  const JsonNode& root = doc->root;
  if (r.Keys(root, {"parameters", "layers"}, "a controller")) {
    if (const JsonNode* ps = r.List(root, "parameters"))
      for (const JsonNode& pn : ps->items)
        if (!l.Param(pn)) break;
    // Parameters come first because conditions and blends look them up by name. If one failed, the
    // layers are not read, so the first error is the one reported.
    if (const JsonNode* ls = r.ok() ? r.List(root, "layers", true) : nullptr) {
      if (ls->items.empty()) r.Fail(*ls, "a controller needs at least one layer");
      // Layer's result can be ignored because the loop condition asks the reader, which remembers
      // the failure.
      for (size_t i = 0; i < ls->items.size() && r.ok(); ++i) l.Layer(ls->items[i], i);
    }
  }
  if (!r.ok()) {
    error = r.error();
    return nullptr;
  }
  return c;
}

}  // namespace vesper

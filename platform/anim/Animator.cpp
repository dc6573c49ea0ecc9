// State machine evaluation, cross-fades, 1D blends and layer blending of the animator.
#include "platform/anim/Animator.h"

#include <bit>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vesper {

namespace {

const char* TypeName(AnimParamType t) {
  switch (t) {
    case AnimParamType::Float: return "float";
    case AnimParamType::Int: return "int";
    case AnimParamType::Bool: return "bool";
    case AnimParamType::Trigger: return "trigger";
  }
  return "?";
}

// The two neighbouring motions of a 1D blend around `v` and how far it lies from a to b.
void BlendPick(const AnimState& s, float v, size_t& a, size_t& b, float& f) {
  a = b = 0;
  f = 0;
  // At or beyond either end a and b are the same motion and f is 0, which callers test to sample a
  // single clip.
  if (v <= s.blend.front().threshold) return;
  if (v >= s.blend.back().threshold) {
    a = b = s.blend.size() - 1;
    return;
  }
  for (size_t i = 0; i + 1 < s.blend.size(); ++i) {
    // With thresholds 0, 2 and 6, v = 3 gives a = 1, b = 2 and f = (3 - 2) / (6 - 2) = 0.25. The
    // divisor is above zero even with equal thresholds, because v has already been found not below
    // the lower one and is below the upper.
    if (v < s.blend[i + 1].threshold) {
      a = i;
      b = i + 1;
      f = (v - s.blend[i].threshold) / (s.blend[i + 1].threshold - s.blend[i].threshold);
      return;
    }
  }
}

// A missing clip or one of nearly no length counts as one second, so dividing by a state's length
// is defined and a state without a clip still advances towards its exit time.
double LengthOf(const AnimationClip* c) { return c && c->length > 1e-4f ? double(c->length) : 1.0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up

bool Animator::Ensure() {
  if (ctrl_ && loadedPath_ == controller.path()) return true;
  if (controller.empty()) {
    ctrl_.reset();
    layers_.clear();
    params_.clear();
    loadedPath_.clear();
    return false;
  }
  // The failed path stays in loadedPath_, so a bad controller is not asked for again every frame;
  // assigning a different path tries again.
  if (loadedPath_ == controller.path() && !ctrl_) return false;  // failed before; reported once
  loadedPath_ = controller.path();
  ctrl_ = controller.Shared();
  layers_.clear();
  params_.clear();
  rest_.Clear();
  // Property numbers stay good (they name targets, not states), and an update may be holding
  // some; only what was taken from rest_ goes.
  for (Binding& b : bindings_) b.restKnown = false;
  if (!ctrl_) return false;
  for (const AnimParam& p : ctrl_->parameters) params_.push_back(p.defaultValue);
  for (const AnimLayer& l : ctrl_->layers) {
    LayerRun run;
    run.weight = l.weight;
    // Only the state number is set here. Update enters the state while `entered` is false, and
    // that is when its events at time 0 fire.
    run.cur.state = l.defaultState;
    layers_.push_back(run);
  }
  NumberClips();
  return true;
}

// Gives each clip of the controller a number into boundClips_: one per plain state, one per motion
// of a blend state. States that are plain, a blend of three and plain start at 0, 1 and 4, with
// five numbers in all, so motion k of a blend is its state's number plus k.
void Animator::NumberClips() {
  clipNumbers_.clear();
  size_t n = 0;
  for (const AnimLayer& l : ctrl_->layers) {
    std::vector<uint32_t>& numbers = clipNumbers_.emplace_back();
    for (const AnimState& s : l.states) {
      numbers.push_back(uint32_t(n));
      n += s.blendParam >= 0 ? s.blend.size() : 1;
    }
  }
  boundClips_.assign(n, BoundClip{});
}

void Animator::OnCreate() { Ensure(); }

void Animator::OnEnable() { world().System<AnimationSystem>().Add(componentId(), AnimPass::Animators); }

void Animator::OnDisable() { world().System<AnimationSystem>().Remove(componentId()); }

void Animator::LateAnimate(float dt, float unscaledDt) { Update(unscaledTime ? unscaledDt : dt); }

// ---------------------------------------------------------------------------------------------
// Parameters

int Animator::Param(const std::string& name, const char* want) const {
  // Loading is lazy even for const getters, so a parameter can be used before the first update.
  const_cast<Animator*>(this)->Ensure();
  int i = ctrl_ ? ctrl_->FindParam(name) : -1;
  if (i < 0) {
    if (warned_.insert(name).second)
      Log::Warning("Animator on %s: no parameter \"%s\"", object().name().c_str(), name.c_str());
    return -1;
  }
  AnimParamType t = ctrl_->parameters[size_t(i)].type;
  std::string w = want;
  // A trigger also passes as a bool, so SetBool and GetBool work on one; SetTrigger on a plain
  // bool is refused with a warning.
  bool fits = w == TypeName(t) || (w == "bool" && t == AnimParamType::Trigger);
  if (!fits) {
    // The key includes the wanted type, so each wrong use of a parameter is reported once, apart
    // from the report for a missing name.
    if (warned_.insert(name + "/" + w).second)
      Log::Warning("Animator on %s: parameter \"%s\" is a %s, not a %s", object().name().c_str(), name.c_str(),
                   TypeName(t), want);
    return -1;
  }
  return i;
}

void Animator::SetFloat(const std::string& name, float value) {
  if (int i = Param(name, "float"); i >= 0) params_[size_t(i)] = value;
}
void Animator::SetInteger(const std::string& name, int value) {
  // Parameters of every type share one float array, so whole numbers are exact only up to 16777216
  // in size.
  if (int i = Param(name, "int"); i >= 0) params_[size_t(i)] = float(value);
}
void Animator::SetBool(const std::string& name, bool value) {
  if (int i = Param(name, "bool"); i >= 0) params_[size_t(i)] = value ? 1.f : 0.f;
}
void Animator::SetTrigger(const std::string& name) {
  if (int i = Param(name, "trigger"); i >= 0) params_[size_t(i)] = 1;
}
void Animator::ResetTrigger(const std::string& name) {
  if (int i = Param(name, "trigger"); i >= 0) params_[size_t(i)] = 0;
}
float Animator::GetFloat(const std::string& name) const {
  int i = Param(name, "float");
  return i >= 0 ? params_[size_t(i)] : 0.f;
}
int Animator::GetInteger(const std::string& name) const {
  int i = Param(name, "int");
  return i >= 0 ? int(params_[size_t(i)]) : 0;
}
bool Animator::GetBool(const std::string& name) const {
  int i = Param(name, "bool");
  return i >= 0 && params_[size_t(i)] >= 0.5f;
}
bool Animator::HasParameter(const std::string& name) const {
  const_cast<Animator*>(this)->Ensure();
  return ctrl_ && ctrl_->FindParam(name) >= 0;
}

// ---------------------------------------------------------------------------------------------
// Layers and states

void Animator::SetLayerWeight(int layer, float weight) {
  Ensure();
  if (layer < 0 || layer >= layerCount()) {
    Log::Warning("Animator on %s: no layer %d", object().name().c_str(), layer);
    return;
  }
  layers_[size_t(layer)].weight = Clamp01(weight);
}

float Animator::GetLayerWeight(int layer) const {
  const_cast<Animator*>(this)->Ensure();
  if (layer < 0 || layer >= layerCount()) return 0;
  // The base layer reports full weight whatever was stored, as Update also mixes it at 1.
  return layer == 0 ? 1.f : layers_[size_t(layer)].weight;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  if (!Ensure()) return;
  for (size_t l = 0; l < layers_.size(); ++l) {
    // A negative layer means the first layer that has the state; otherwise only the given one is
    // searched.
    if (layer >= 0 && int(l) != layer) continue;
    int s = ctrl_->layers[l].FindState(state);
    if (s < 0) continue;
    layers_[l].fading = false;
    // Set before Enter, so the next Update advances from the time asked for instead of entering
    // the state again at 0.
    layers_[l].entered = true;
    Enter(l, layers_[l].cur, s, normalizedTime);
    return;
  }
  Log::Warning("Animator on %s: no state \"%s\"", object().name().c_str(), state.c_str());
}

bool Animator::IsInState(const std::string& state, int layer) const { return CurrentStateName(layer) == state; }

std::string Animator::CurrentStateName(int layer) const {
  const_cast<Animator*>(this)->Ensure();
  if (!ctrl_ || layer < 0 || layer >= layerCount()) return {};
  int s = layers_[size_t(layer)].cur.state;
  return s >= 0 ? ctrl_->layers[size_t(layer)].states[size_t(s)].name : std::string();
}

std::string Animator::NextStateName(int layer) const {
  if (!ctrl_ || layer < 0 || layer >= layerCount() || !layers_[size_t(layer)].fading) return {};
  return ctrl_->layers[size_t(layer)].states[size_t(layers_[size_t(layer)].next.state)].name;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[size_t(layer)].fading;
}

float Animator::NormalizedTime(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0;
  return float(layers_[size_t(layer)].cur.norm);
}

// ---------------------------------------------------------------------------------------------
// Evaluation

const AnimationClip* Animator::DominantClip(const AnimState& s, double* length) const {
  const AnimationClip* clip = nullptr;
  if (s.blendParam >= 0) {
    size_t a, b;
    float f;
    BlendPick(s, params_[size_t(s.blendParam)], a, b, f);
    // Events and looping follow the nearer motion alone; at exactly f = 0.5 that is b.
    clip = s.blend[f < 0.5f ? a : b].clip.Get();
  } else {
    clip = s.clip.Get();
  }
  if (length) *length = LengthOf(clip);
  return clip;
}

double Animator::StateLength(const AnimState& s) const {
  if (s.blendParam < 0) return LengthOf(s.clip.Get());
  size_t a, b;
  float f;
  BlendPick(s, params_[size_t(s.blendParam)], a, b, f);
  // Both motions are sampled at the same normalised time, so they stay in step while the length
  // slides between theirs: clips of 1 s and 2 s at f = 0.5 make a pass last 1.5 s.
  return Lerp(float(LengthOf(s.blend[a].clip.Get())), float(LengthOf(s.blend[b].clip.Get())), f);
}

void Animator::FireEvents(const AnimState& s, double fromNorm, double toNorm, bool inclusive) {
  double len = 1;
  const AnimationClip* clip = DominantClip(s, &len);
  // Normalised time counts whole passes and is not wrapped, so 0.9 to 1.1 on a 2 s clip becomes
  // the stretch 1.8 to 2.2 s, and a looping clip fires what lies on both sides of the seam.
  if (clip) FireClipEvents(*clip, object().ref(), fromNorm * len, toNorm * len, inclusive);
}

void Animator::Enter(size_t layer, StateRun& run, int state, float normalizedTime) {
  (void)layer;
  run.state = state;
  run.norm = run.prevNorm = normalizedTime;
  // An empty stretch with its start included fires just the events lying exactly on the entry
  // time. Advance leaves its start out, so they do not fire again on the next step.
  FireEvents(ctrl_->layers[layer].states[size_t(state)], run.norm, run.norm, true);
}

void Animator::Advance(const AnimState& s, StateRun& run, double dt) {
  run.prevNorm = run.norm;
  // A step of 0.5 s at animator speed 1 and state speed 2, on a 2 s state, adds 0.5 of a pass.
  run.norm += dt * speed * s.speed / StateLength(s);
  // Standing still or playing backwards fires no events.
  if (run.norm > run.prevNorm) FireEvents(s, run.prevNorm, run.norm, false);
}

bool Animator::Holds(const AnimTransition& t) const {
  // All conditions must hold; a transition without any holds at once and is left to its exit time.
  for (const AnimCondition& c : t.conditions) {
    float v = params_[size_t(c.param)];
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::Greater: ok = v > c.threshold; break;
      case ConditionMode::Less: ok = v < c.threshold; break;
      case ConditionMode::Equals: ok = v == c.threshold; break;
      case ConditionMode::NotEquals: ok = v != c.threshold; break;
      case ConditionMode::True:
      case ConditionMode::Trigger: ok = v >= 0.5f; break;
      case ConditionMode::False: ok = v < 0.5f; break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitReached(const AnimTransition& t, const AnimState& s, const StateRun& run) const {
  // A negative exit time means the transition does not wait for one.
  if (t.exitTime < 0) return true;
  const AnimationClip* clip = DominantClip(s, nullptr);
  bool looping = clip && clip->loops();
  if (looping && t.exitTime < 1) {
    // A looping state offers the exit once per pass, as its time crosses the point.
    return std::floor(run.prevNorm - t.exitTime) < std::floor(run.norm - t.exitTime);
  }
  // Once reached this stays true, so a condition met later can still take the exit. On a looping
  // clip an exit time of 2 means after two full passes.
  return run.norm >= t.exitTime;
}

void Animator::Fire(size_t layer, const AnimTransition& t) {
  // Only the triggers this transition names are used up. They are cleared before Enter, because
  // entering fires events, and an event may set the same trigger again.
  for (const AnimCondition& c : t.conditions)
    if (ctrl_->parameters[size_t(c.param)].type == AnimParamType::Trigger) params_[size_t(c.param)] = 0;
  LayerRun& l = layers_[layer];
  // A cut replaces the current state directly. It also keeps fadeDuration above zero for the
  // division in Update.
  if (t.duration <= 0) {
    Enter(layer, l.cur, t.to, t.offset);
    return;
  }
  Enter(layer, l.next, t.to, t.offset);
  l.fading = true;
  l.fadeTime = 0;
  l.fadeDuration = t.duration;
}

// ---------------------------------------------------------------------------------------------
// Bound poses

void Animator::Unbind() {
  bindings_.clear();
  slotTarget_.clear();
  slotProperty_.clear();
  slotOf_.clear();
  targets_.clear();
  targetOf_.clear();
  for (BoundClip& b : boundClips_) b.clip = nullptr;
  bound_ = false;
  // Tells Apply that its cached write order was built from slot numbers that no longer mean the
  // same targets.
  ++numbering_;
}

uint32_t Animator::SlotOf(ObjectId object, const AnimCurve& c) {
  // The next free number is the size of bindings_, so slotTarget_ and slotProperty_ must grow
  // together with it: all three are indexed by slot.
  auto [it, added] = slotOf_.try_emplace({object, c.property, c.component, c.field}, uint32_t(bindings_.size()));
  if (!added) return it->second;
  Binding b;
  b.object = object;
  b.property = c.property;
  b.component = c.component;
  b.field = c.field;
  auto [t, newTarget] = targetOf_.try_emplace(object, uint32_t(targets_.size()));
  if (newTarget) targets_.push_back(object);
  b.target = t->second;
  slotTarget_.push_back(b.target);
  slotProperty_.push_back(b.property);
  bindings_.push_back(std::move(b));
  return it->second;
}

Animator::BoundClip& Animator::Bind(size_t clipNumber, const AnimationClip& clip) {
  BoundClip& bc = boundClips_[clipNumber];
  const uint64_t edits = world().hierarchyEdits();
  // A binding holds for one clip and one state of the hierarchy; a change to either looks up all
  // its targets again.
  if (bc.clip == &clip && bc.edits == edits) return bc;
  bc.clip = &clip;
  bc.edits = edits;
  // A slot of -1 marks a curve whose path finds nothing; EachValue skips it.
  bc.slots.assign(clip.curves.size(), -1);
  bc.hints.assign(clip.curves.size(), 0);
  bc.constant.assign(clip.curves.size(), 0);
  bc.sharesTimes.assign(clip.curves.size(), 0);
  bc.restsKnown = false;
  const AnimCurve* searched = nullptr;  // the numbered, not constant curve before
  // Curves of one target come together (a bone's position, rotation and scale), so a path
  // equal to the one before needs no look-up.
  SceneObject& root = object();
  const std::string* lastPath = nullptr;
  Transform* lastTarget = nullptr;
  for (size_t i = 0; i < clip.curves.size(); ++i) {
    const AnimCurve& c = clip.curves[i];
    Transform* t = &root.transform();
    if (!c.path.empty()) {
      if (!lastPath || *lastPath != c.path) {
        lastTarget = paths_.Find(root, c.path);
        lastPath = &c.path;
      }
      t = lastTarget;
    }
    if (t) bc.slots[i] = int32_t(SlotOf(t->objectId(), c));
    // A lerp between equal keys gives the key's value back, -0 aside (it comes back +0).
    bool constant = !c.keys.empty() && std::bit_cast<uint32_t>(c.keys.front().value) != 0x80000000u;
    for (const AnimKey& k : c.keys)
      constant = constant && std::bit_cast<uint32_t>(k.value) == std::bit_cast<uint32_t>(c.keys.front().value);
    bc.constant[i] = constant;
    if (bc.slots[i] >= 0 && !constant) {
      // Compared with the last curve that EachValue will really search or reuse, so unbound and
      // constant curves must be passed over in both places. Otherwise a curve could read a span
      // found for other key times.
      bc.sharesTimes[i] = searched && searched->SameKeyTimes(c);
      searched = &c;
    }
  }
  return bc;
}

template <class Fn>
void Animator::EachValue(BoundClip& bc, const AnimationClip& clip, float at, Fn&& fn) {
  // The first curve that needs a span never has sharesTimes set, so this is filled before it is
  // read, then carried along for curves with the same key times.
  AnimCurve::Span span;
  for (size_t i = 0; i < bc.slots.size(); ++i) {
    if (bc.slots[i] < 0) continue;
    const AnimCurve& c = clip.curves[i];
    if (bc.constant[i]) {
      fn(uint32_t(bc.slots[i]), c.keys.front().value);
      continue;
    }
    if (!bc.sharesTimes[i]) span = c.Locate(at, bc.hints[i]);
    fn(uint32_t(bc.slots[i]), c.ValueAt(span));
  }
}

void Animator::Sample(size_t clipNumber, const AnimationClip& clip, double time, SlotPose& out) {
  EachValue(Bind(clipNumber, clip), clip, float(time),
            [&](uint32_t slot, float value) { out.FindOrAdd(slot, value) = value; });
}

void Animator::Blend(SlotPose& base, const SlotPose& over, float w) {
  if (w <= 0) return;
  for (const SlotPose::Entry& e : over.entries()) {
    bool added = false;
    float& have = base.FindOrAdd(e.slot, e.value, &added);
    if (!added) {
      have = w >= 1 ? e.value : Lerp(have, e.value, w);
    } else if (w < 1) {
      const Binding& b = bindings_[e.slot];
      // A property missing from `base` starts from what the object holds now. Callers that want it
      // to start from its rest value must run FillFromRest first.
      have = Lerp(Pose::Current(b.object, b.property, b.component, b.field), e.value, w);
    }
  }
}

float Animator::RestOf(uint32_t slot) {
  Binding& b = bindings_[slot];
  if (!b.restKnown) {
    // rest_ keeps the values by property, not by number, so they outlive a renumbering.
    if (const Pose::Entry* rest = rest_.Find(b.object, b.property, b.component, b.field)) {
      b.rest = rest->value;
    } else {
      Pose::Entry r{b.object, b.property, b.component, b.field, 0};
      r.value = Pose::Current(r);
      // The value is read from the object once and then kept, so it must be asked for before this
      // animator first writes the property; afterwards the animated value would be taken for the
      // rest.
      rest_.Set(r);
      b.rest = r.value;
    }
    b.restKnown = true;
  }
  return b.rest;
}

void Animator::KnowRests(BoundClip& bc) {
  if (bc.restsKnown) return;
  for (int32_t slot : bc.slots)
    if (slot >= 0) RestOf(uint32_t(slot));
  bc.restsKnown = true;
}

// Writes a state at full weight straight into `result`, sparing the layer's own pose. Returns
// false, with `result` untouched, when the blend needs the longer way through SamplePose.
bool Animator::SampleOver(size_t layer, const StateRun& run, SlotPose& result) {
  const AnimState& s = ctrl_->layers[layer].states[size_t(run.state)];
  const size_t number = clipNumbers_[layer][size_t(run.state)];
  // Blending a pose at weight 1 sets each of its properties in `result` to the pose's value,
  // adding the new ones in the pose's order: what sampling straight into `result` does.
  auto single = [&](size_t n, const AnimationClip& c) {
    Sample(n, c, c.LocalTime(run.norm * LengthOf(&c)), result);
    KnowRests(boundClips_[n]);
  };
  if (s.blendParam < 0) {
    if (const AnimationClip* c = s.clip.Get()) single(number, *c);
    return true;
  }
  size_t a, b;
  float f;
  BlendPick(s, params_[size_t(s.blendParam)], a, b, f);
  const AnimationClip* ca = s.blend[a].clip.Get();
  const AnimationClip* cb = s.blend[b].clip.Get();
  if (!ca) return false;
  if (!cb || b == a) {
    single(number + a, *ca);
    return true;
  }
  // Two clips of one rig drive the same properties in the same order: the pose between them
  // is a lerp curve by curve (what filling and blending the two poses comes to then).
  BoundClip& ba = Bind(number + a, *ca);
  // The reference `ba` stays good across this second Bind, because boundClips_ got its full size
  // in NumberClips.
  BoundClip& bb = Bind(number + b, *cb);
  // Equal slot lists, unbound curves included, mean both walks give the same number of values in
  // the same order; the pairing by j below rests on that.
  if (ba.slots != bb.slots) return false;
  std::vector<float>& from = blendScratch_;
  from.clear();
  EachValue(ba, *ca, float(ca->LocalTime(run.norm * LengthOf(ca))), [&](uint32_t, float v) { from.push_back(v); });
  size_t j = 0;
  EachValue(bb, *cb, float(cb->LocalTime(run.norm * LengthOf(cb))), [&](uint32_t slot, float vb) {
    const float va = from[j++];
    const float v = f <= 0 ? va : (f >= 1 ? vb : Lerp(va, vb, f));
    result.FindOrAdd(slot, v) = v;
  });
  KnowRests(ba);
  return true;
}

void Animator::FillFromRest(SlotPose& base, const SlotPose& over) {
  // Without this a property that only `over` drives would blend from the object's current value,
  // which may be last frame's output. With a rest of 1, a value of 6 at weight 0.5 gives 3.5 every
  // frame instead of creeping towards 6.
  for (const SlotPose::Entry& e : over.entries())
    if (!base.Has(e.slot)) base.FindOrAdd(e.slot, RestOf(e.slot));
}

void Animator::Apply(const SlotPose& pose) {
  // A chain of entry numbers per target object, its objects listed as they first appear.
  constexpr uint32_t kEnd = UINT32_MAX;
  const std::vector<SlotPose::Entry>& entries = pose.entries();
  const size_t n = entries.size();
  if (n == 0) return;
  bool same = applyNumbering_ == numbering_ && applySlots_.size() == n;
  // The chains depend only on the sequence of slots, so a pose with the same slots as last time
  // reuses them and just the values differ.
  for (size_t i = 0; same && i < n; ++i) same = applySlots_[i] == entries[i].slot;
  if (!same) {
    applyNumbering_ = numbering_;
    applySlots_.resize(n);
    for (size_t i = 0; i < n; ++i) applySlots_[i] = entries[i].slot;
    applyNext_.assign(n, kEnd);
    applyOrder_.clear();
    if (applyStamp_.size() < targets_.size()) {
      applyStamp_.resize(targets_.size(), 0u);
      applyHead_.resize(targets_.size());
      applyTail_.resize(targets_.size());
    }
    // A stamp from an older epoch means the target has not been seen in this build, which saves
    // clearing the array; on wrap-around it is cleared so that no old stamp can match.
    if (++applyEpoch_ == 0) {
      std::fill(applyStamp_.begin(), applyStamp_.end(), 0u);
      applyEpoch_ = 1;
    }
    for (size_t i = 0; i < n; ++i) {
      const uint32_t g = slotTarget_[entries[i].slot];
      if (applyStamp_[g] != applyEpoch_) {
        applyStamp_[g] = applyEpoch_;
        applyHead_[g] = uint32_t(i);
        applyOrder_.push_back(g);
      } else {
        // Entries for targets 0, 1, 0 give the chain 0 then 2 for target 0 and a lone 1 for target
        // 1. Each object is then written once, by one PoseWriter, though its entries lie apart.
        applyNext_[applyTail_[g]] = uint32_t(i);
      }
      applyTail_[g] = uint32_t(i);
    }
  }
  // Every target lies below this animator's object, so in its world.
  const World& w = world();
  for (uint32_t g : applyOrder_) {
    SceneObject* o = w.Get(targets_[g]);
    if (!o) continue;
    PoseWriter writer(*o);
    for (uint32_t j = applyHead_[g]; j != kEnd; j = applyNext_[j]) {
      const uint32_t slot = entries[j].slot;
      if (slotProperty_[slot] == AnimProperty::ComponentField)
        writer.AddField(bindings_[slot].component, bindings_[slot].field, entries[j].value);
      else
        writer.Add(slotProperty_[slot], entries[j].value);
    }
    writer.Finish();
  }
}

void Animator::SamplePose(size_t layer, const StateRun& run, SlotPose& out) {
  const AnimState& s = ctrl_->layers[layer].states[size_t(run.state)];
  const size_t number = clipNumbers_[layer][size_t(run.state)];
  if (s.blendParam < 0) {
    if (const AnimationClip* c = s.clip.Get()) Sample(number, *c, c->LocalTime(run.norm * LengthOf(c)), out);
    return;
  }
  size_t a, b;
  float f;
  BlendPick(s, params_[size_t(s.blendParam)], a, b, f);
  const AnimationClip* ca = s.blend[a].clip.Get();
  const AnimationClip* cb = s.blend[b].clip.Get();
  if (ca) Sample(number + a, *ca, ca->LocalTime(run.norm * LengthOf(ca)), out);
  if (cb && b != a) {
    SlotPose& other = blendPose_;
    other.Clear();
    Sample(number + b, *cb, cb->LocalTime(run.norm * LengthOf(cb)), other);
    // Gives `out` every property the second motion drives, so the blend starts from rest values
    // even where the first clip is missing or has no such curve.
    FillFromRest(out, other);
    Blend(out, other, f);
  }
}

void Animator::Update(float dt) {
  if (!Ensure()) return;
  ObjectRef self = object().ref();
  // No pose holds a property number here, so they may all be given afresh.
  if (bound_ && bindEdits_ != world().hierarchyEdits()) Unbind();
  if (!bound_) {
    bound_ = true;
    bindEdits_ = world().hierarchyEdits();
  }
  SlotPose& result = result_;
  result.Clear();
  for (size_t li = 0; li < layers_.size(); ++li) {
    const AnimLayer& layer = ctrl_->layers[li];
    LayerRun& l = layers_[li];
    if (!l.entered) {
      // A layer's first update enters its state without advancing, so time 0 is what shows in that
      // frame.
      l.entered = true;
      Enter(li, l.cur, l.cur.state, 0);
    } else {
      Advance(layer.states[size_t(l.cur.state)], l.cur, dt);
      if (l.fading) {
        Advance(layer.states[size_t(l.next.state)], l.next, dt);
        // The fade runs at the animator's speed, so a speed of 0 holds it where it is.
        l.fadeTime += dt * speed;
        if (l.fadeTime >= l.fadeDuration) {
          l.cur = l.next;
          l.fading = false;
        }
      }
    }
    if (!self.Get() || !isActiveAndEnabled()) return;  // an event took the object away
    // No transition is looked for during a fade. One that has just ended above may start the next
    // in the same update.
    if (!l.fading) {
      const AnimState& cur = layer.states[size_t(l.cur.state)];
      const AnimTransition* chosen = nullptr;
      // Any-state transitions are tried before the state's own, and in both lists the first that
      // fits wins, so their order is their priority.
      for (const AnimTransition& t : layer.anyState)
        if ((t.to != l.cur.state || t.canTransitionToSelf) && Holds(t) && ExitReached(t, cur, l.cur)) {
          chosen = &t;
          break;
        }
      if (!chosen)
        for (const AnimTransition& t : cur.transitions)
          if (Holds(t) && ExitReached(t, cur, l.cur)) {
            chosen = &t;
            break;
          }
      if (chosen) Fire(li, *chosen);
      // Fire enters the new state and so may run events, which can disable or destroy this
      // animator.
      if (!self.Get() || !isActiveAndEnabled()) return;
    }
    float w = li == 0 ? 1.f : l.weight;
    // A layer without weight has still advanced, fired its events and changed state by now; it
    // only leaves the pose alone.
    if (w <= 0) continue;
    if (!l.fading && w >= 1 && SampleOver(li, l.cur, result)) continue;
    SlotPose& pose = layerPose_;
    pose.Clear();
    SamplePose(li, l.cur, pose);
    if (l.fading) {
      SlotPose& next = nextPose_;
      next.Clear();
      SamplePose(li, l.next, next);
      FillFromRest(pose, next);
      // A fade of 0.4 s that has run for 0.1 s mixes in a quarter of the next state.
      Blend(pose, next, Clamp01(l.fadeTime / l.fadeDuration));
    }
    // Rest values are recorded before anything is written, whatever the weight.
    for (const SlotPose::Entry& e : pose.entries()) RestOf(e.slot);
    if (w < 1) FillFromRest(result, pose);
    Blend(result, pose, w);
  }
  // Objects are written once, after all layers are mixed, so no layer reads a value that another
  // has just written as a rest value.
  Apply(result);
}

void Animator::Reflect(ComponentType& t) {
  t.movesObject = true;
  t.Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed)
      .Field("unscaledTime", &Animator::unscaledTime)
      .Op("SetTrigger", &Animator::SetTrigger)
      .Op("ResetTrigger", &Animator::ResetTrigger)
      .Op("Play", &Animator::PlayState);
}

}  // namespace vesper

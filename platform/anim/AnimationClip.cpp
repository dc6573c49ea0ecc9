// Clip files, curve evaluation, poses and clip events.
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>

#include "platform/anim/AnimJson.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vesper {

// Outside the keys the end values hold. These early returns also guarantee that the search below
// finds a key with another one before it.
float AnimCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key later than `time`. Where two keys share a time inside the curve, the later
  // one becomes `a`, which makes a clean jump.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimKey& k) { return t < k.time; });
  const AnimKey& b = *it;
  const AnimKey& a = *(it - 1);
  if (step || b.time <= a.time) return a.value;
  // With keys (0, 10) and (2, 20), time 0.5 gives a fraction of 0.25 and so 12.5. A step curve
  // would still give 10.
  return Lerp(a.value, b.value, (time - a.time) / (b.time - a.time));
}

// The same result as the plain Evaluate, but the caller keeps `hint` between calls so that steady
// playback seldom needs the search.
float AnimCurve::Evaluate(float time, uint32_t& hint) const { return ValueAt(Locate(time, hint)); }

AnimCurve::Span AnimCurve::Locate(float time, uint32_t& hint) const {
  Span at;
  if (keys.empty()) return at;
  if (time <= keys.front().time) {
    at.kind = Span::First;
    return at;
  }
  if (time >= keys.back().time) {
    at.kind = Span::Last;
    return at;
  }
  // `i` is the first key later than `time` (what the search in Evaluate finds): the one found
  // last time, or the next, or else searched for.
  size_t i = hint;
  // Checks the bounds as well as the times, so a stale hint costs a search but cannot give a wrong
  // span. With keys at 0, 1, 2 and 3 and a hint of 1, time 1.5 fails at 1 and is found at 2.
  auto first = [&](size_t k) { return k > 0 && k < keys.size() && keys[k].time > time && keys[k - 1].time <= time; };
  if (!first(i)) {
    if (first(i + 1))
      ++i;
    else
      i = size_t(
          std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimKey& k) { return t < k.time; }) -
          keys.begin());
  }
  hint = uint32_t(i);
  at.kind = Span::Between;
  at.next = uint32_t(i);
  const AnimKey& b = keys[i];
  const AnimKey& a = keys[i - 1];
  if (b.time > a.time) at.frac = (time - a.time) / (b.time - a.time);
  return at;
}

// Compares bits rather than values, so 0 and -0 count as different. When it returns true, Locate
// gives the same span for both curves at a given time.
bool AnimCurve::SameKeyTimes(const AnimCurve& o) const {
  if (keys.size() != o.keys.size()) return false;
  for (size_t i = 0; i < keys.size(); ++i)
    if (std::bit_cast<uint32_t>(keys[i].time) != std::bit_cast<uint32_t>(o.keys[i].time)) return false;
  return true;
}

double AnimationClip::LocalTime(double playTime) const {
  // Also keeps fmod from dividing by a zero length, which would give NaN.
  if (length <= 0) return 0;
  if (wrap == ClipWrap::Loop) {
    double t = std::fmod(playTime, double(length));
    // fmod keeps the sign of its input, so a negative time is moved up by one length: -0.5 in a
    // clip of length 2 becomes 1.5. A time of exactly one length becomes 0.
    return t < 0 ? t + length : t;
  }
  return std::clamp(playTime, 0.0, double(length));
}

// ---------------------------------------------------------------------------------------------
// Loading

namespace {

bool ParseProperty(const std::string& text, AnimCurve& c) {
  static const std::pair<const char*, AnimProperty> kNames[] = {
      {"localPosition.x", AnimProperty::PositionX}, {"localPosition.y", AnimProperty::PositionY},
      {"localPosition.z", AnimProperty::PositionZ}, {"localEulerAngles.x", AnimProperty::EulerX},
      {"localEulerAngles.y", AnimProperty::EulerY}, {"localEulerAngles.z", AnimProperty::EulerZ},
      {"localScale.x", AnimProperty::ScaleX},       {"localScale.y", AnimProperty::ScaleY},
      {"localScale.z", AnimProperty::ScaleZ},       {"localRotation.x", AnimProperty::RotationX},
      {"localRotation.y", AnimProperty::RotationY}, {"localRotation.z", AnimProperty::RotationZ},
      {"localRotation.w", AnimProperty::RotationW}, {"active", AnimProperty::Active},
  };
  for (auto& [name, p] : kNames)
    if (text == name) return c.property = p, true;
  // Anything not in the table is read as Component.field, split at the first dot. Both halves must
  // be non-empty, and later dots stay in the field name.
  size_t dot = text.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) return false;
  std::string type = text.substr(0, dot);
  // A transform name that missed the table, such as "localPosition.w", is a mistake in the file
  // and must not pass as a component's field.
  if (type == "localPosition" || type == "localEulerAngles" || type == "localScale" || type == "localRotation")
    return false;
  c.property = AnimProperty::ComponentField;
  c.component = type;
  c.field = text.substr(dot + 1);
  return true;
}

}  // namespace

// Reads the header, the curves and then the events. A failure is recorded in the reader and breaks
// out of the loops, and the check at the end turns it into a null result, so a half-read clip is
// not returned.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& displayPath, const std::string& text,
                                                       std::string& error) {
  auto doc = ParseJson(displayPath, text, error);
  if (!doc) return nullptr;
  animjson::Reader r(*doc);
  const JsonNode& root = doc->root;
  auto clip = std::make_shared<AnimationClip>();
  clip->name = animjson::FileStem(displayPath);
  // The default is valid, so the error for a bad wrap can dereference Find("wrap"): a wrong value
  // can only have come from that member.
  std::string wrap = "once";
  if (r.Keys(root, {"name", "length", "wrap", "curves", "events"}, "a clip")) {
    r.String(root, "name", clip->name);
    r.Number(root, "length", clip->length, true);
    r.String(root, "wrap", wrap);
  }
  // ok() is tested first, since it proves that the required "length" is there to point at.
  if (r.ok() && clip->length < 0) r.Fail(*root.Find("length"), "\"length\" cannot be negative");
  if (r.ok()) {
    if (wrap == "once")
      clip->wrap = ClipWrap::Once;
    else if (wrap == "loop")
      clip->wrap = ClipWrap::Loop;
    else if (wrap == "clamp")
      clip->wrap = ClipWrap::Clamp;
    else
      r.Fail(*root.Find("wrap"), "\"wrap\": expected \"once\", \"loop\" or \"clamp\", found \"" + wrap + "\"");
  }
  if (const JsonNode* curves = r.ok() ? r.List(root, "curves") : nullptr) {
    for (const JsonNode& cn : curves->items) {
      if (!r.Keys(cn, {"path", "property", "interpolation", "keys"}, "a curve")) break;
      AnimCurve c;
      std::string property, interp = "linear";
      r.String(cn, "path", c.path);
      r.String(cn, "property", property, true);
      r.String(cn, "interpolation", interp);
      // The checks below look members up again for their error positions, which is sound only once
      // the reads have succeeded.
      if (!r.ok()) break;
      if (!ParseProperty(property, c)) {
        r.Fail(*cn.Find("property"), "unknown property \"" + property +
                                         "\" (localPosition.x/y/z, localEulerAngles.x/y/z, localScale.x/y/z, "
                                         "localRotation.x/y/z/w, active, or Component.field)");
        break;
      }
      if (interp != "linear" && interp != "step") {
        r.Fail(*cn.Find("interpolation"), "\"interpolation\": expected \"linear\" or \"step\"");
        break;
      }
      c.step = interp == "step";
      const JsonNode* keys = r.List(cn, "keys", true);
      if (!keys) break;
      if (keys->items.empty()) {
        r.Fail(*keys, "a curve needs at least one key");
        break;
      }
      for (const JsonNode& kn : keys->items) {
        AnimKey k;
        if (kn.IsArray()) {
          // The short form takes a bool as its value too, stored as 1 or 0, so [0.5, true] suits
          // an on/off property such as "active".
          if (kn.items.size() != 2 || !kn.items[0].IsNumber() ||
              !(kn.items[1].IsNumber() || kn.items[1].kind == JsonNode::Kind::Bool)) {
            r.Fail(kn, "a key is [time, value] or {\"time\": t, \"value\": v}");
            break;
          }
          k.time = float(kn.items[0].Number());
          k.value =
              kn.items[1].kind == JsonNode::Kind::Bool ? (kn.items[1].b ? 1.f : 0.f) : float(kn.items[1].Number());
        } else if (r.Keys(kn, {"time", "value"}, "a key")) {
          r.Number(kn, "time", k.time, true);
          if (const JsonNode* v = kn.Find("value"); v && v->kind == JsonNode::Kind::Bool)
            k.value = v->b ? 1.f : 0.f;
          else
            r.Number(kn, "value", k.value, true);
        }
        if (!r.ok()) break;
        // A [time, value] key does not pass through Reader::Number and its range limit, so values
        // that are not finite as floats are caught here.
        if (!std::isfinite(k.time) || !std::isfinite(k.value)) {
          r.Fail(kn, "key values must be finite numbers");
          break;
        }
        // The searches in Evaluate and Locate need sorted keys. Equal times are allowed and make a
        // jump.
        if (!c.keys.empty() && k.time < c.keys.back().time) {
          r.Fail(kn, "keys must be in time order");
          break;
        }
        c.keys.push_back(k);
      }
      if (!r.ok()) break;
      clip->curves.push_back(std::move(c));
    }
  }
  if (const JsonNode* events = r.ok() ? r.List(root, "events") : nullptr) {
    for (const JsonNode& en : events->items) {
      if (!r.Keys(en, {"time", "op", "arg"}, "an event")) break;
      ClipEvent e;
      r.Number(en, "time", e.time, true);
      r.String(en, "op", e.op, true);
      if (const JsonNode* a = en.Find("arg")) r.Arg(*a, e.arg);
      if (!r.ok()) break;
      if (e.op.empty()) {
        r.Fail(*en.Find("op"), "\"op\" cannot be empty");
        break;
      }
      // The length was read before the events, so it can bound them here. Both ends are included.
      if (e.time < 0 || e.time > clip->length) {
        r.Fail(*en.Find("time"), "an event's time must lie within the clip's length");
        break;
      }
      clip->events.push_back(std::move(e));
    }
    // FireClipEvents walks the list in order, so the file may list events freely. The stable sort
    // keeps events of equal time in file order.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }
  if (!r.ok()) {
    error = r.error();
    return nullptr;
  }
  return clip;
}

// ---------------------------------------------------------------------------------------------
// Poses

namespace {

// Finds a field that a curve can drive, which means a float, an int or a bool. `out` is written
// only on success.
const FieldInfo* FieldOf(SceneObject& obj, const std::string& component, const std::string& field, Component** out) {
  Component* c = obj.GetComponent(component);
  if (!c || !c->type()) return nullptr;
  const FieldInfo* f = c->type()->FindField(field);
  if (!f) return nullptr;
  FieldKind k = f->shape.kind;
  if (k != FieldKind::Float && k != FieldKind::Int && k != FieldKind::Bool) return nullptr;
  *out = c;
  return f;
}

}  // namespace

// Reads the live value in the same float form as curves use, with bools as 1 or 0. Blend starts
// from it when a partly weighted layer drives something no layer below does. A missing object or
// field reads as 0.
float Pose::Current(ObjectId object, AnimProperty property, const std::string& component, const std::string& field) {
  SceneObject* o = ResolveObject(object);
  if (!o) return 0;
  const Transform& t = o->transform();
  switch (property) {
    case AnimProperty::PositionX: return t.localPosition().x;
    case AnimProperty::PositionY: return t.localPosition().y;
    case AnimProperty::PositionZ: return t.localPosition().z;
    case AnimProperty::EulerX: return t.localEulerAngles().x;
    case AnimProperty::EulerY: return t.localEulerAngles().y;
    case AnimProperty::EulerZ: return t.localEulerAngles().z;
    case AnimProperty::ScaleX: return t.localScale().x;
    case AnimProperty::ScaleY: return t.localScale().y;
    case AnimProperty::ScaleZ: return t.localScale().z;
    case AnimProperty::RotationX: return t.localRotation().x;
    case AnimProperty::RotationY: return t.localRotation().y;
    case AnimProperty::RotationZ: return t.localRotation().z;
    case AnimProperty::RotationW: return t.localRotation().w;
    case AnimProperty::Active: return o->activeSelf() ? 1.f : 0.f;
    case AnimProperty::ComponentField: {
      Component* c = nullptr;
      const FieldInfo* f = FieldOf(*o, component, field, &c);
      if (!f) return 0;
      Value v = f->get(*c);
      return v.IsBool() ? (v.AsBool() ? 1.f : 0.f) : float(v.AsFloat());
    }
  }
  return 0;
}

namespace {

// Entries up to this many are found by a walk; beyond it through the table.
constexpr size_t kWalkedEntries = 8;

size_t KeyHash(ObjectId o, AnimProperty p, const std::string& component, const std::string& field) {
  uint64_t h = (uint64_t(o.index) << 32) ^ (uint64_t(o.generation) << 16) ^ o.world;
  h = h * 31 + uint64_t(p);
  // Equal keys have equal properties, so only field curves need their names hashed.
  if (p == AnimProperty::ComponentField)
    h ^= std::hash<std::string>{}(component)*0x9E3779B97F4A7C15ull ^ std::hash<std::string>{}(field);
  // The table uses only the low bits of the hash, so the high bits are mixed down into them.
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  return size_t(h);
}

// Most entries are transform values with no component or field: empty names are left default
// rather than copied, which costs more than the rest of making the entry.
Pose::Entry MakeEntry(ObjectId object, AnimProperty p, const std::string& component, const std::string& field,
                      float value) {
  Pose::Entry e;
  e.object = object;
  e.property = p;
  if (!component.empty()) e.component = component;
  if (!field.empty()) e.field = field;
  e.value = value;
  return e;
}

}  // namespace

// Tries the entry after the last hit first, as poses are mostly asked for the same keys in the
// same order. Otherwise it walks a small pose or probes the table.
const Pose::Entry* Pose::Find(ObjectId object, AnimProperty p, const std::string& component,
                              const std::string& field) const {
  auto same = [&](const Entry& e) {
    return e.object == object && e.property == p && e.component == component && e.field == field;
  };
  if (cursor_ < entries_.size() && same(entries_[cursor_])) return &entries_[cursor_++];
  if (!indexed_) {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (same(entries_[i])) {
        cursor_ = i + 1;
        return &entries_[i];
      }
    return nullptr;
  }
  // The table starts at 64 slots and doubles, so its size is a power of two and the mask can stand
  // in for a modulo.
  const size_t mask = table_.size() - 1;
  for (size_t i = KeyHash(object, p, component, field) & mask;; i = (i + 1) & mask) {
    // A slot is in use only while its epoch matches the pose's. The table is at most half full, so
    // a probe for an absent key reaches an unused slot and ends.
    if (table_[i].epoch != epoch_) return nullptr;
    const uint32_t k = table_[i].entry;
    if (same(entries_[k])) {
      cursor_ = k + 1;
      return &entries_[k];
    }
  }
}

// `value` is used only for a new entry; an existing one is returned unchanged. The reference lasts
// until the next entry is added, since that may move the storage.
Pose::Entry& Pose::FindOrAdd(ObjectId object, AnimProperty p, const std::string& component, const std::string& field,
                             float value, bool* added) {
  if (added) *added = false;
  auto same = [&](const Entry& e) {
    return e.object == object && e.property == p && e.component == component && e.field == field;
  };
  if (cursor_ < entries_.size() && same(entries_[cursor_])) return entries_[cursor_++];
  // With 64 slots, the 32nd entry still goes in directly (64 is not below 64), while the 33rd
  // needs 66 and goes through Push, which doubles the table.
  if (!indexed_ || table_.size() < 2 * (entries_.size() + 1)) {  // walked, or the table grows
    if (Entry* have = const_cast<Entry*>(Find(object, p, component, field))) return *have;
    if (added) *added = true;
    Push(MakeEntry(object, p, component, field, value));
    return entries_.back();
  }
  const size_t mask = table_.size() - 1;
  size_t i = KeyHash(object, p, component, field) & mask;
  // When the key is absent the loop stops on the unused slot where it belongs, so the same probe
  // serves the look-up and the insertion.
  for (; table_[i].epoch == epoch_; i = (i + 1) & mask) {
    const uint32_t k = table_[i].entry;
    if (same(entries_[k])) {
      cursor_ = k + 1;
      return entries_[k];
    }
  }
  if (added) *added = true;
  // The slot takes the entry's number before the entry is pushed, while the size is still that
  // number.
  table_[i] = {uint32_t(entries_.size()), epoch_};
  entries_.push_back(MakeEntry(object, p, component, field, value));
  return entries_.back();
}

Pose::Entry* Pose::FindMutable(const Entry& like) {
  return const_cast<Entry*>(Find(like.object, like.property, like.component, like.field));
}

// Enters an existing entry into the table without comparing keys. The caller must know that the
// key is not there yet and that a slot is unused.
void Pose::Index(uint32_t entry) {
  const Entry& e = entries_[entry];
  const size_t mask = table_.size() - 1;
  size_t i = KeyHash(e.object, e.property, e.component, e.field) & mask;
  while (table_[i].epoch == epoch_) i = (i + 1) & mask;
  table_[i] = {entry, epoch_};
}

// Appends without looking for a duplicate, so callers search first. The ninth entry switches the
// pose from walking to the table.
void Pose::Push(Entry e) {
  entries_.push_back(std::move(e));
  const size_t n = entries_.size();
  if (!indexed_ && n <= kWalkedEntries) return;
  if (table_.size() < 2 * n) {  // at most half full, so probes stay short
    table_.assign(std::max<size_t>(64, table_.size() * 2), Slot{});
    epoch_ = 1;
    for (size_t i = 0; i + 1 < n; ++i) Index(uint32_t(i));
  } else if (!indexed_) {
    // A table already large enough is reused, but the entries added while walking are not in it
    // yet.
    for (size_t i = 0; i + 1 < n; ++i) Index(uint32_t(i));
  }
  indexed_ = true;
  Index(uint32_t(n - 1));
}

void Pose::Set(const Entry& e) {
  if (Entry* have = FindMutable(e))
    have->value = e.value;
  else
    Push(e);
}

void Pose::Sample(const AnimationClip& clip, SceneObject& root, double time, PathCache* paths) {
  // Curves of one target come together (a bone's position, rotation and scale), so a path
  // equal to the one before needs no look-up.
  const std::string* lastPath = nullptr;
  // Null here means that the last path led nowhere, and this is remembered too, so the other
  // curves of a missing bone are skipped without a search.
  Transform* lastTarget = nullptr;
  for (const AnimCurve& c : clip.curves) {
    // An empty path means the root object itself.
    Transform* t = &root.transform();
    if (!c.path.empty()) {
      if (!lastPath || *lastPath != c.path) {
        lastTarget = paths ? paths->Find(root, c.path) : root.transform().Find(c.path);
        lastPath = &c.path;
      }
      t = lastTarget;
    }
    if (!t) continue;
    const ObjectId id = t->objectId();
    // `time` must already be wrapped by the caller, because a curve holds its last value past its
    // end. Sampling a second clip into the same pose overwrites shared entries instead of mixing
    // them.
    const float value = c.Evaluate(float(time));
    // Runs for every curve of every playing clip each frame: one probe finds or makes the entry.
    FindOrAdd(id, c.property, c.component, c.field, value).value = value;
  }
}

Transform* PathCache::Find(SceneObject& root, const std::string& path) {
  World& w = root.world();
  // Results hold for one root and one state of the hierarchy. Any change in the edit count drops
  // them all, because a rename or move could make a path lead elsewhere.
  if (root.id() != root_ || w.hierarchyEdits() != edits_) {
    found_.clear();
    root_ = root.id();
    edits_ = w.hierarchyEdits();
  }
  auto it = found_.find(path);
  if (it != found_.end()) {
    // A path that was not found is stored as an empty id, so it is not searched for again each
    // frame.
    if (it->second.IsNone()) return nullptr;
    if (SceneObject* o = w.Get(it->second)) return &o->transform();
    found_.erase(it);  // not reached while the count holds; found afresh all the same
  }
  Transform* t = root.transform().Find(path);
  found_.emplace(path, t ? t->objectId() : ObjectId{});
  return t;
}

// Lays `over` on top of this pose with weight `w`. A key in both goes from the value here towards
// the other: 10 and 20 at 0.25 give 12.5. A key only in `over` starts from the object's live
// value: 4 and 8 at 0.5 give 6.
void Pose::Blend(const Pose& over, float w) {
  if (w <= 0) return;
  if (entries_.empty() && w >= 1) {
    // Every entry of `over` would be added as it is, in order (its keys are distinct): the
    // base layer into an empty result, every frame. Taking its table too skips the look-ups.
    entries_ = over.entries_;
    table_ = over.table_;
    epoch_ = over.epoch_;
    indexed_ = over.indexed_;
    return;
  }
  for (const Entry& e : over.entries_) {
    bool added = false;
    // A new entry is made with the full value of `over`, which is already right at weight 1. Below
    // that it is replaced by the mix with the live value.
    Entry& have = FindOrAdd(e.object, e.property, e.component, e.field, e.value, &added);
    if (!added)
      have.value = w >= 1 ? e.value : Lerp(have.value, e.value, w);
    else if (w < 1)
      have.value = Lerp(Current(e), e.value, w);
  }
}

void Pose::Apply() const {
  // Objects are written in the order they first appear, each with its entries in order: a
  // chain of entry numbers per object. A clip writes an object's entries together (a bone's
  // curves), so the chains are mostly runs of neighbours; only the runs' heads are sorted to
  // join the runs of an object that comes back later.
  const size_t n = entries_.size();
  if (n == 0) return;
  constexpr uint32_t kEnd = UINT32_MAX;
  std::vector<uint32_t> next(n, kEnd);
  std::vector<uint8_t> first(n, 0);
  std::vector<std::pair<ObjectId, uint32_t>> heads;
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && entries_[i].object == entries_[i - 1].object)
      next[i - 1] = uint32_t(i);
    else
      heads.push_back({entries_[i].object, uint32_t(i)});
  }
  // Sorts by object and then by entry number, so the runs of one object become neighbours and stay
  // in entry order. For objects A A B A the heads 0, 2, 3 become 0, 3, 2 when A sorts before B.
  std::sort(heads.begin(), heads.end());
  for (size_t k = 0; k < heads.size(); ++k) {
    if (k == 0 || !(heads[k].first == heads[k - 1].first)) {
      first[heads[k].second] = 1;
      continue;
    }
    // Joins this run to the end of the one before. In that example entry 1 is linked to 3, giving
    // the chain 0, 1, 3 for A, with entry 2 alone for B.
    uint32_t tail = heads[k - 1].second;
    while (next[tail] != kEnd) tail = next[tail];
    next[tail] = heads[k].second;
  }
  // Goes by entry number and not by the sorted heads, which brings back the order of first
  // appearance. Entries inside a chain are reached through their head.
  for (size_t i = 0; i < n; ++i) {
    if (!first[i]) continue;
    SceneObject* o = ResolveObject(entries_[i].object);
    // An object that no longer exists is skipped with its whole chain.
    if (!o) continue;
    PoseWriter w(*o);
    for (uint32_t j = uint32_t(i); j != kEnd; j = next[j]) {
      const Entry& e = entries_[j];
      w.Add(e.property, e.component, e.field, e.value);
    }
    w.Finish();
  }
}

// Starts from the object's present position, scale and rotation, so components without a curve
// keep their values when the whole vector is written back.
PoseWriter::PoseWriter(SceneObject& object)
    : o_(object), t_(object.transform()), pos_(t_.localPosition()), scale_(t_.localScale()), rot_(t_.localRotation()) {}

// Fills in the Euler axes that no curve has set. `eulerSet_` has one bit per axis, so with only x
// set (1) the live y and z are read, and 7 means nothing is left to read. A second call then does
// nothing.
void PoseWriter::TakeEuler() {
  if (!moveEuler_ || eulerSet_ == 7) return;
  const Vec3 now = t_.localEulerAngles();
  for (int k = 0; k < 3; ++k)
    if (!(eulerSet_ & (1u << k))) euler_[k] = now[k];
  eulerSet_ = 7;
}

void PoseWriter::AddField(const std::string& component, const std::string& field, float value) {
  // The missing axes are read before the field's setter runs, so nothing the setter does to the
  // transform can change them.
  TakeEuler();
  Component* c = nullptr;
  const FieldInfo* f = FieldOf(o_, component, field, &c);
  if (!f) return;
  // The value may be a blend, so it is brought back to the field's kind: a bool turns true from
  // 0.5 up, and an int is rounded, so 2.6 sets 3.
  Value v;
  if (f->shape.kind == FieldKind::Bool)
    v = Value(value >= 0.5f);
  else if (f->shape.kind == FieldKind::Int)
    v = Value(int64_t(std::lround(value)));
  else
    v = Value(double(value));
  std::string err;
  f->set(*c, v, err);
}

void PoseWriter::Finish() {
  // Must come before the writes below, so that the axes without a curve are those the object had
  // before this pose moved it.
  TakeEuler();
  if (movePos_) t_.SetLocalPosition(pos_);
  if (moveEuler_) t_.SetLocalEulerAngles(euler_);
  // Components lerped apart (keys, cross-fades, layers) are a normalised lerp of the rotation;
  // a quaternion curve wins over Euler curves on the same object.
  if (moveRot_) t_.SetLocalRotation(rot_.Normalized());
  if (moveScale_) t_.SetLocalScale(scale_);
  // Shown last, so an object shown by this pose appears already posed.
  if (active_ >= 0 && o_.activeSelf() != (active_ == 1)) o_.SetActive(active_ == 1);
}

// ---------------------------------------------------------------------------------------------
// Events

void FireClipEvents(const AnimationClip& clip, ObjectRef target, double from, double to, bool inclusiveStart) {
  // Fires the events in (from, to]. Frames that meet at 0.5 therefore fire an event at 0.5 once,
  // in the earlier frame. `inclusiveStart` adds the start itself for the first evaluation, which
  // has no earlier frame.
  if (clip.events.empty() || to < from) return;
  auto fire = [&](const ClipEvent& e) {
    // The target is looked up again for each event, because a handler may have destroyed it. A
    // false result then ends the firing.
    SceneObject* o = target.Get();
    if (!o) return false;
    if (o->SendMessage(e.op, e.arg) == 0) {
      static std::set<std::pair<std::string, std::string>> reported;
      // The set is static, so each pair of clip name and operation is reported once per run of the
      // program, whichever object it first happens on.
      if (reported.insert({clip.name, e.op}).second)
        Log::Warning("animation event \"%s\" of clip \"%s\" on %s: no component has that operation", e.op.c_str(),
                     clip.name.c_str(), o->name().c_str());
    }
    return true;
  };
  auto inRange = [&](double t) { return (t > from || (inclusiveStart && t >= from)) && t <= to; };
  // Without passes to count, event times compare directly with the range. A looping clip of zero
  // length comes here too, as the divisions below need a positive length.
  if (!clip.loops() || clip.length <= 0) {
    for (const ClipEvent& e : clip.events)
      if (inRange(e.time) && !fire(e)) return;
    return;
  }
  double len = clip.length;
  // `from` and `to` are unwrapped times. With length 2, a step from 1.5 to 4.5 covers passes 0 to
  // 2, so an event at 0.5 is tried at 0.5, 2.5 and 4.5 and fires for the last two.
  long first = long(std::floor(from / len)), last = long(std::floor(to / len));
  if (last - first > 64) first = last - 64;  // a huge step fires a bounded number of passes
  for (long pass = first; pass <= last; ++pass)
    for (const ClipEvent& e : clip.events)
      if (inRange(double(pass) * len + e.time) && !fire(e)) return;
}

}  // namespace vesper

/*
 * Keeps two index-paired lists, `allDoor` and `keyNumbers`, and drives them from the frame and
 * from trigger contacts. Each frame routes a typed digit, keeps a position sample running and
 * checks whether the furniture has been left behind; contacts, while the parent moves, fill or
 * rebuild the lists. `on` means a search is wanted: `Search` clears it once it finds a door or
 * drawer, and `RemoveAllLabels` sets it again.
 */
#include "player/c001_openDoor_S.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/TextMesh.h"

using namespace vesper;

void c001_openDoor_S::Reflect(ComponentType& t) {
  t.Field("allDoor", &c001_openDoor_S::allDoor)
      .Field("keyNumbers", &c001_openDoor_S::keyNumbers)
      .Field("keyNumberP", &c001_openDoor_S::keyNumberP)
      .Required()
      .Field("on", &c001_openDoor_S::on)
      .Field("colliderOn", &c001_openDoor_S::colliderOn)
      .Field("keyCount", &c001_openDoor_S::keyCount)
      .Field("allCount", &c001_openDoor_S::allCount)
      .Field("triggerCollider", &c001_openDoor_S::triggerCollider)
      .Field("half", &c001_openDoor_S::half)
      .Field("parentNowPosition", &c001_openDoor_S::parentNowPosition)
      .Field("parentLastPosition", &c001_openDoor_S::parentLastPosition)
      .Field("dis", &c001_openDoor_S::dis);
}

namespace {
bool IsDoorOrDrawer(const SceneObject& o) { return o.CompareTag("DOOR") || o.CompareTag("DRAWER"); }
}  // namespace

// Hiding the rig ends its movement sample, so showing it again starts a fresh one; and a rig
// that is switched off takes its labels down rather than leave numbers hanging on furniture it
// no longer watches.
void c001_openDoor_S::OnEnable() { colliderOn = true; }

void c001_openDoor_S::OnDisable() { RemoveAllLabels(); }

void c001_openDoor_S::OnFirstFrame() {
  // The object's scale serves as the box size, so `half` is the half extent the overlap queries
  // use; a later change of scale is not picked up.
  triggerCollider = transform().localScale();
  half = triggerCollider * 0.5f;
}

void c001_openDoor_S::OnFrame() {
  RouteDigits();
  // `colliderOn` is a latch: cleared here and set again when `Sample` ends, so a new sample waits
  // for the previous one.
  if (colliderOn) {
    colliderOn = false;
    StartRoutine(Sample(0.2f));
  }
  dis = Distance(parentNowPosition, parentLastPosition);
  ClearWhenLeaving();
}

Routine c001_openDoor_S::Sample(float wait) {
  const Transform* parent = transform().parent();
  parentNowPosition = parent ? parent->position() : transform().position();
  // During the wait, the now position is the newer sample and the last one the older. At 1 unit
  // per second they lie about 0.2 apart, which counts as moving; at 0.4, about 0.08, which does
  // not.
  co_await WaitSeconds{wait};
  parentLastPosition = parentNowPosition;
  colliderOn = true;
}

void c001_openDoor_S::OnTriggerStay(Collider& other) {
  if (on && Moving()) Search();
  if (IsDoorOrDrawer(other.object()) && Moving()) Refresh();
}

void c001_openDoor_S::Search() {
  if (!Require(keyNumberP, "keyNumberP")) return;
  const std::vector<Collider*> found = Physics::OverlapBox(transform().position(), half);
  keyCount = 0;
  allCount = 0;
  // A first pass counts, so both lists can be sized before the second fills them by index.
  for (Collider* c : found)
    if (IsDoorOrDrawer(c->object())) {
      on = false;
      ++keyCount;
    }
  keyNumbers.assign(size_t(keyCount), ObjectRef());
  allDoor.assign(size_t(keyCount), ObjectRef());
  for (Collider* c : found) {
    SceneObject& target = c->object();
    if (!IsDoorOrDrawer(target)) continue;
    allDoor[size_t(allCount)] = target.ref();
    SceneObject& label = world().Instantiate(*keyNumberP);
    label.transform().SetPositionAndRotation(target.transform().position(), target.transform().rotation());
    // The label's local position below is measured from the target, so the parent has to be set
    // first.
    label.transform().SetParent(&target.transform());
    if (auto* box = target.GetComponent<BoxCollider>())
      label.transform().SetLocalPosition({box->center.x + box->size.x * 0.5f, box->center.y, box->center.z});
    // Labels count from 1, so `allDoor[0]` shows 1 and answers to key 1.
    if (auto* text = label.GetComponent<TextMesh>()) text->text = std::to_string(allCount + 1);
    // The template waits hidden in the scene; its copies are what the player sees.
    label.SetActive(true);
    keyNumbers[size_t(allCount)] = label.ref();
    ++allCount;
  }
}

// Labels are rebuilt only when a door or drawer in the box has none yet, so moving among the
// same furniture keeps its numbers instead of renumbering them every physics step.
void c001_openDoor_S::Refresh() {
  bool unlabelled = false;
  for (Collider* c : Physics::OverlapBox(transform().position(), half)) {
    const SceneObject& o = c->object();
    if (IsDoorOrDrawer(o) && std::find(allDoor.begin(), allDoor.end(), o.ref()) == allDoor.end()) unlabelled = true;
  }
  if (!unlabelled) return;
  // Old labels go before the new search, because `Search` overwrites `keyNumbers` and with it the
  // references needed to destroy them.
  RemoveAllLabels();
  on = true;
  Search();
}

void c001_openDoor_S::RemoveAllLabels() {
  for (size_t i = 0; i < keyNumbers.size(); ++i) {
    if (SceneObject* label = keyNumbers[i].Get()) world().Destroy(*label);
    // Entries are nulled but the lists keep their length, so `toggle` has to test for null.
    keyNumbers[i] = nullptr;
    if (i < allDoor.size()) allDoor[i] = nullptr;
  }
  on = true;
}

void c001_openDoor_S::ClearWhenLeaving() {
  const std::vector<Collider*> found = Physics::OverlapBox(transform().position(), half);
  if (!Moving()) return;
  const bool anyAfterFirst = found.size() >= 2 && std::any_of(found.begin() + 1, found.end(),
                                                              [](Collider* c) { return IsDoorOrDrawer(c->object()); });
  if (!anyAfterFirst) RemoveAllLabels();
}

void c001_openDoor_S::RouteDigits() {
  const std::string& typed = Input::inputString();
  if (typed.empty()) return;
  // Only the first character typed in a frame counts.
  const char c = typed[0];
  const size_t n = allDoor.size();
  auto toggle = [](const ObjectRef& target) {
    if (!target) return;
    target->SendMessage("sandAnimOpen");
    target->SendMessage("sandAnimOn", Value(true));
  };
  if (!Input::GetButton("Fire2")) {
    for (size_t k = 0; k < n && k <= 8; ++k)
      if (c == std::to_string(k + 1)[0]) toggle(allDoor[k]);
    return;
  }
  // With "Fire2" held, the digit picks the entry nine places on: with 13 entries, 0 reaches
  // `allDoor[9]`, labelled 10, and 3 reaches `allDoor[12]`, labelled 13.
  for (size_t i = 0; i < n; ++i) {
    if (c != std::to_string(i)[0]) continue;
    if (i + 9 < n)
      toggle(allDoor[i + 9]);
    else
      Log::Info("Out of range");
  }
}

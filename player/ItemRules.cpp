#include "player/ItemRules.h"

#include <string>
#include <vector>

#include "platform/scene/SceneValidator.h"

using namespace vesper;

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// A crate drops its first child when the axe breaks it; with none, breaking it gives nothing.
void CheckCrates(SceneRuleContext& ctx) {
  for (auto [crate, comp] : ctx.ObjectsWith("Crate"))
    if (ctx.Children(crate).empty())
      ctx.Report(comp->doc, comp->offset, crate,
                 "Crate: holds nothing; the axe drops its first child, and it has none");
}

// The box opens with MainDoorKey (the crowbar) and then shows `key`, the key inside, hidden until
// then. Both are required references, reported unset by the built-in check; here the key inside
// has to be a key, and hidden, or the box hides nothing.
void CheckMusicBoxes(SceneRuleContext& ctx) {
  const ScenePlan& plan = ctx.plan();
  const ComponentType* keyType = Registry::Instance().Find("key");
  for (auto [box, comp] : ctx.ObjectsWith("musicBoxPlayAnim")) {
    const Value* inside = PlanField(*comp, "key");
    const int k = inside ? PlanRef(*inside) : -1;
    if (k < 0) continue;
    const ScenePlan::Object& o = plan.objects[size_t(k)];
    bool isKey = false;
    for (const ScenePlan::Component& c : o.components) isKey = isKey || (keyType && c.type->IsA(keyType));
    bool shown = true;
    for (int i = k; i >= 0 && i != box; i = plan.objects[size_t(i)].parent)
      shown = shown && plan.objects[size_t(i)].active;
    if (!isKey)
      ctx.Report(comp->doc, comp->offset, box,
                 "musicBoxPlayAnim: hides no key: " + Quoted(plan.PathOf(size_t(k))) + " carries no key component");
    else if (shown)
      ctx.Report(comp->doc, comp->offset, box,
                 "musicBoxPlayAnim: its key " + Quoted(plan.PathOf(size_t(k))) +
                     " is shown from the start, so it can be taken without opening the box");
  }
}

// Static reachability of keys. A lock guards what lies under its object (and, for a music box,
// the key it hides); a crate or a breakable wall is opened by any object tagged "Axe". A thing
// can be had once every lock guarding it can be opened, and a lock can be opened once one of its
// keys can be had: worked out to a fixed point, so a chain of locks counts, and a key inside the
// lock it opens, or inside a lock that needs the first lock open, never can.
struct Lock {
  int object;
  std::string type;
  std::vector<int> keys;      // any one opens it
  std::vector<int> contents;  // roots of what it guards
  bool needsKey = false;
};

void CheckKeys(SceneRuleContext& ctx) {
  const ScenePlan& plan = ctx.plan();
  std::vector<int> axes;
  for (size_t i = 0; i < plan.objects.size(); ++i)
    if (plan.objects[i].tag == "Axe") axes.push_back(int(i));

  std::vector<Lock> locks;
  for (auto [o, comp] : ctx.ObjectsWith("MainDoor")) {
    Lock l{o, comp->type->name, {}, {o}};
    if (const Value* v = PlanField(*comp, "MainDoorKey"); v && PlanRef(*v) >= 0) l.keys.push_back(PlanRef(*v));
    if (const Value* v = PlanField(*comp, "key"); v && PlanRef(*v) >= 0) l.contents.push_back(PlanRef(*v));
    l.needsKey = !l.keys.empty();  // a lock without a key opens with empty hands
    locks.push_back(std::move(l));
  }
  for (const char* type : {"Crate", "wallDestruction"})
    for (auto [o, comp] : ctx.ObjectsWith(type)) locks.push_back(Lock{o, comp->type->name, axes, {o}, true});
  if (locks.empty()) return;

  // Which locks guard each key.
  auto guards = [&](int thing) {
    std::vector<size_t> g;
    for (size_t l = 0; l < locks.size(); ++l)
      for (int root : locks[l].contents)
        if (ctx.IsUnder(thing, root)) {
          g.push_back(l);
          break;
        }
    return g;
  };
  std::vector<std::vector<size_t>> keyGuards(plan.objects.size());
  std::vector<bool> seen(plan.objects.size());
  for (const Lock& l : locks)
    for (int k : l.keys)
      if (!seen[size_t(k)]) {
        seen[size_t(k)] = true;
        keyGuards[size_t(k)] = guards(k);
      }
  std::vector<bool> open(locks.size());
  auto obtainable = [&](int k) {
    for (size_t g : keyGuards[size_t(k)])
      if (!open[g]) return false;
    return true;
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t l = 0; l < locks.size(); ++l) {
      if (open[l]) continue;
      bool can = !locks[l].needsKey;
      for (int k : locks[l].keys) can = can || obtainable(k);
      if (can) open[l] = changed = true;
    }
  }

  // The level each object belongs to: the activity it lies under, or none (the house's own).
  std::vector<int> activities;
  for (auto [manager, comp] : ctx.ObjectsWith("ActivityManager"))
    if (const Value* v = PlanField(*comp, "Activities"); v && PlanRef(*v) >= 0) activities = ctx.Children(PlanRef(*v));
  auto levelOf = [&](int o) {
    for (int a : activities)
      if (ctx.IsUnder(o, a)) return a;
    return -1;
  };

  for (size_t l = 0; l < locks.size(); ++l) {
    const Lock& lock = locks[l];
    const std::string where = lock.type + ": ";
    if (lock.needsKey && lock.keys.empty()) {
      ctx.ReportObject(lock.object, where + "nothing opens it: no object in the scene is tagged \"Axe\"");
      continue;
    }
    if (!open[l]) {
      // Name the first lock in the way of its first key.
      const int k = lock.keys[0];
      size_t in = l;
      for (size_t g : keyGuards[size_t(k)])
        if (!open[g]) {
          in = g;
          break;
        }
      const std::string key = Quoted(plan.PathOf(size_t(k)));
      ctx.ReportObject(lock.object, in == l ? where + "its key " + key + " lies behind this very lock"
                                            : where + "its key " + key + " lies behind " +
                                                  Quoted(plan.PathOf(size_t(locks[in].object))) +
                                                  ", which cannot be opened before this lock");
      continue;
    }
    // A lock in one level is opened by a key of that level or of the house, never another's.
    const int level = levelOf(lock.object);
    if (level < 0 || lock.keys.size() != 1) continue;
    const int keyLevel = levelOf(lock.keys[0]);
    if (keyLevel >= 0 && keyLevel != level)
      ctx.ReportObject(lock.object, where + "its key " + Quoted(plan.PathOf(size_t(lock.keys[0]))) + " belongs to " +
                                        Quoted(plan.PathOf(size_t(keyLevel))) + ", another level than this lock's " +
                                        Quoted(plan.PathOf(size_t(level))));
  }
}

}  // namespace

void RegisterItemRules() {
  RegisterSceneRule("player: crates hold something", CheckCrates);
  RegisterSceneRule("player: music boxes", CheckMusicBoxes);
  RegisterSceneRule("player: keys reachable", CheckKeys);
}

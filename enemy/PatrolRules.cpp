#include "enemy/PatrolRules.h"

#include <string>

#include "platform/scene/SceneValidator.h"

using namespace vesper;

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// At start-up the nun takes her level's group, butcherSpawnPoints[activity], and fills her
// `waypoints` loop with its first children, one per entry. A missing group leaves her standing;
// a group with fewer children than entries, or an empty loop, leaves her a shorter patrol.
void CheckWaypointGroups(SceneRuleContext& ctx) {
  const ScenePlan& plan = ctx.plan();
  const size_t activities = [&] {
    for (auto [manager, comp] : ctx.ObjectsWith("ActivityManager"))
      if (const Value* v = PlanField(*comp, "Activities"); v && PlanRef(*v) >= 0)
        return ctx.Children(PlanRef(*v)).size();
    return size_t(0);
  }();
  for (auto found : ctx.ObjectsWith("EnemySightNew")) {
    // Plain names rather than a structured binding: the report lambda captures them.
    const int nun = found.first;
    const ScenePlan::Component* comp = found.second;
    if (const Value* on = PlanField(*comp, "CanControl"); on && on->IsBool() && !on->AsBool()) continue;
    const Value* groups = PlanField(*comp, "butcherSpawnPoints");
    // A prefab leaves its groups to the scene that places it.
    if (ctx.isPrefab() && (!groups || !groups->IsList() || groups->AsList().empty())) continue;
    const Value* loop = PlanField(*comp, "waypoints");
    const size_t want = loop && loop->IsList() ? loop->AsList().size() : 0;
    const ScenePlan::Field* written = nullptr;
    for (const ScenePlan::Field& f : comp->fields)
      if (f.info->name == "butcherSpawnPoints") written = &f;
    auto report = [&](std::string message) {
      if (written)
        ctx.Report(written->doc, written->offset, nun, "EnemySightNew: " + message);
      else
        ctx.Report(comp->doc, comp->offset, nun, "EnemySightNew: " + message);
    };
    if (want == 0) {
      ctx.Report(comp->doc, comp->offset, nun,
                 "EnemySightNew: \"waypoints\" is empty, so she patrols nothing; give it one entry per waypoint");
      continue;
    }
    const size_t have = groups && groups->IsList() ? groups->AsList().size() : 0;
    if (have < activities)
      report("\"butcherSpawnPoints\" has " + std::to_string(have) + " waypoint group" + (have == 1 ? "" : "s") +
             " for " + std::to_string(activities) + " activities; in a level without one she stands where she is");
    for (size_t i = 0; i < have; ++i) {
      const int group = PlanRef(groups->AsList()[i]);
      if (group < 0) {
        report("waypoint group " + std::to_string(i) + " is not set; in that level she stands where she is");
        continue;
      }
      const size_t children = ctx.Children(group).size();
      if (children < want)
        ctx.ReportObject(group, "waypoint group " + std::to_string(i) + " of " + Quoted(plan.PathOf(size_t(nun))) +
                                    " has " + std::to_string(children) + " waypoint" + (children == 1 ? "" : "s") +
                                    " for her patrol of " + std::to_string(want) + "; she would walk only " +
                                    std::to_string(children));
    }
  }
}

}  // namespace

void RegisterPatrolRules() { RegisterSceneRule("enemy: waypoint groups", CheckWaypointGroups); }

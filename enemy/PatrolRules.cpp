#include "enemy/PatrolRules.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavigationStatic.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneValidator.h"

using namespace vesper;

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string Point(const Vec3& p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", double(p.x), double(p.y), double(p.z));
  return text;
}

// A waypoint is walked to by her agent, which stops where the mesh comes nearest: one standing
// inside furniture or a wall turns her round short of it, at its edge, and from the player's
// side she seems to walk into the table. Held like the trail sprites: nothing that is not
// walkable in the column she would fill, kClearFrom to kClearTo above the point, and the mesh
// within kMeshReach of it on the ground.
constexpr float kClearFrom = 0.1f, kClearTo = 1.0f, kClearHalfWidth = 0.05f;
constexpr float kMeshReach = 0.5f;

void CheckWaypointPlaces(SceneRuleContext& ctx, int group, size_t walked) {
  World* world = ctx.Built();
  if (!world) return;
  PhysicsWorld& physics = world->System<PhysicsWorld>();
  physics.SyncTransforms();
  NavigationSystem& nav = world->System<NavigationSystem>();
  // A scene with no walkable geometry (a bare test scene) has no mesh to hold her to.
  const bool mesh = !nav.Mesh().empty();
  const std::vector<int> points = ctx.Children(group);
  for (size_t k = 0; k < points.size() && k < walked; ++k) {
    const SceneObject* w = ctx.BuiltObject(points[k]);
    if (!w) continue;
    const Vec3 p = w->transform().position();
    const Vec3 centre = p + Vec3{0, (kClearFrom + kClearTo) / 2, 0};
    const Vec3 half{kClearHalfWidth, (kClearTo - kClearFrom) / 2, kClearHalfWidth};
    std::string inside;
    for (const Collider* c : physics.OverlapBox(centre, half, kAllLayers, QueryTriggers::Ignore)) {
      const NavigationStatic* part = c->object().GetComponent<NavigationStatic>();
      if (!part || part->walkable || !part->enabled()) continue;
      const int blocker = ctx.PlanIndexOf(c->object());
      inside = blocker >= 0 ? ctx.plan().PathOf(size_t(blocker)) : c->object().Path();
      break;
    }
    if (!inside.empty()) {
      ctx.ReportPosition(points[k], "waypoint at " + Point(p) + " stands inside " + Quoted(inside) +
                                        "; put it on the floor beside it");
      continue;
    }
    if (!mesh) continue;
    NavHit at;
    const bool near = nav.SamplePosition(p, 2.0f, ~0u, at);
    const float off = near ? std::hypot(at.position.x - p.x, at.position.z - p.z) : 0;
    if (!near || off > kMeshReach || std::fabs(at.position.y - p.y) > 1.0f)
      ctx.ReportPosition(points[k], "waypoint at " + Point(p) + " is off the navigation mesh; she stops short of it");
  }
}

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
      CheckWaypointPlaces(ctx, group, want);
    }
  }
}

}  // namespace

void RegisterPatrolRules() { RegisterSceneRule("enemy: waypoint groups", CheckWaypointGroups); }

#include "gameplay/LevelRules.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavigationStatic.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneValidator.h"

using namespace vesper;

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string Metres(float m) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f m", double(m));
  return text;
}

std::string Point(const Vec3& p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", double(p.x), double(p.y), double(p.z));
  return text;
}

bool IsLevelScene(const SceneRuleContext& ctx) {
  return !ctx.isPrefab() && std::filesystem::path(ctx.file()).stem() == kLevelScene;
}

// The field's place in the file when it was written, else the object's: for a prefab instance
// that is the instance in the scene, where the value would be set.
void ReportField(SceneRuleContext& ctx, int object, const ScenePlan::Component& comp, const char* field,
                 const std::string& message) {
  for (const ScenePlan::Field& f : comp.fields)
    if (f.info->name == field) return ctx.Report(f.doc, f.offset, object, comp.type->name + ": " + message);
  ctx.ReportObject(object, comp.type->name + ": " + message);
}

bool HasComponent(const ScenePlan::Object& o, const char* typeName) {
  const ComponentType* type = Registry::Instance().Find(typeName);
  for (const ScenePlan::Component& c : o.components)
    if (type && c.type->IsA(type)) return true;
  return false;
}

// GamePlay's activities: ActivityManager.Activities holds one child per level, ActivityNN in
// order, each an Activity with a goal volume (a TaskCompletionEvents) under it.
void CheckActivities(SceneRuleContext& ctx) {
  if (!IsLevelScene(ctx)) return;
  const ScenePlan& plan = ctx.plan();
  auto managers = ctx.ObjectsWith("ActivityManager");
  if (managers.empty()) {
    ctx.Report(nullptr, 0, -1, "the level scene has no ActivityManager, so no level has an activity");
    return;
  }
  auto [manager, comp] = managers[0];
  const Value* parentRef = PlanField(*comp, "Activities");
  const int parent = parentRef ? PlanRef(*parentRef) : -1;
  if (parent < 0) return;  // required: reported as unset by the built-in check
  const std::vector<int> children = ctx.Children(parent);
  if (int(children.size()) != kLevelCount)
    ctx.ReportObject(parent, "holds " + std::to_string(children.size()) + " activities; the level scene needs " +
                                 std::to_string(kLevelCount) + " (two modes of ten levels)");
  char name[32];
  for (size_t i = 0; i < children.size(); ++i) {
    const int a = children[i];
    std::snprintf(name, sizeof name, "Activity%02zu", i);
    if (!HasComponent(plan.objects[size_t(a)], "Activity")) {
      ctx.ReportObject(a, "activity " + std::to_string(i) + " carries no Activity");
      continue;
    }
    if (plan.objects[size_t(a)].name != name)
      ctx.ReportObject(a, "activity " + std::to_string(i) + " is named " + Quoted(plan.objects[size_t(a)].name) +
                              "; playtests and bindings know it as " + Quoted(name));
    bool goal = false;
    for (auto [g, events] : ctx.ObjectsWith("TaskCompletionEvents")) goal = goal || ctx.IsUnder(g, a);
    if (!goal) ctx.ReportObject(a, "activity " + std::to_string(i) + " has no goal volume (TaskCompletionEvents)");
  }
}

// GamePlay's trails: GameManager.Trails has one per level, each a Trail.
void CheckTrailCount(SceneRuleContext& ctx) {
  if (!IsLevelScene(ctx)) return;
  const ScenePlan& plan = ctx.plan();
  for (auto [gm, comp] : ctx.ObjectsWith("GameManager")) {
    const Value v = PlanValue(*comp, "Trails");
    const size_t have = v.IsList() ? v.AsList().size() : 0;
    if (int(have) != kLevelCount)
      ReportField(ctx, gm, *comp, "Trails",
                  "\"Trails\" has " + std::to_string(have) + " trails; the level scene needs " +
                      std::to_string(kLevelCount) + ", one per level");
    for (size_t i = 0; i < have; ++i) {
      const int t = PlanRef(v.AsList()[i]);
      if (t >= 0 && !HasComponent(plan.objects[size_t(t)], "Trail"))
        ReportField(ctx, gm, *comp, "Trails",
                    "trail " + std::to_string(i) + " " + Quoted(plan.PathOf(size_t(t))) + " carries no Trail");
    }
  }
}

// The sprites a trail collects when shown: its own and its children's, on objects shown under it.
std::vector<int> TrailSprites(const SceneRuleContext& ctx, int trail) {
  const ScenePlan& plan = ctx.plan();
  std::vector<int> sprites;
  for (auto [s, comp] : ctx.ObjectsWith("SpriteRenderer")) {
    if (!ctx.IsUnder(s, trail) || !comp->enabled) continue;
    bool shown = true;
    for (int i = s; i != trail; i = plan.objects[size_t(i)].parent) shown = shown && plan.objects[size_t(i)].active;
    if (shown) sprites.push_back(s);
  }
  return sprites;
}

// A fade wave hands over to the next at sprite NextRound. A trail of NextRound sprites or fewer
// never reaches it: the first wave turns every sprite off and nothing turns them on again.
void CheckTrailLength(SceneRuleContext& ctx) {
  for (auto [t, comp] : ctx.ObjectsWith("Trail")) {
    const int next = int(PlanValue(*comp, "NextRound").AsInt());
    const size_t sprites = TrailSprites(ctx, t).size();
    if (next < 1)
      ReportField(ctx, t, *comp, "NextRound",
                  "\"NextRound\" is " + std::to_string(next) + "; it must be 1 or more for the bands to run");
    else if (sprites <= size_t(next))
      ReportField(ctx, t, *comp, "NextRound",
                  "the trail has " + std::to_string(sprites) + " sprite" + (sprites == 1 ? "" : "s") +
                      " but \"NextRound\" is " + std::to_string(next) +
                      ": its first wave turns them all off and none comes back on; make NextRound less than " +
                      std::to_string(sprites));
  }
}

// How a trail sprite is held to lie on the floor, against the colliders the navigation mesh is
// baked from: straight below it, within kFloorGap, a walkable surface; and nothing that is not
// walkable (furniture, walls) in the column a walker would fill, from kClearFrom to kClearTo
// above it.
constexpr float kFloorGap = 0.1f;
constexpr float kClearFrom = 0.1f, kClearTo = 1.0f, kClearHalfWidth = 0.05f;

const NavigationStatic* NavPart(const Collider& c) { return c.object().GetComponent<NavigationStatic>(); }

void CheckTrailsOnFloor(SceneRuleContext& ctx) {
  auto trails = ctx.ObjectsWith("Trail");
  if (trails.empty()) return;
  World* world = ctx.Built();
  if (!world) return;
  PhysicsWorld& physics = world->System<PhysicsWorld>();
  physics.SyncTransforms();
  for (auto [t, comp] : trails) {
    for (int s : TrailSprites(ctx, t)) {
      const SceneObject* sprite = ctx.BuiltObject(s);
      if (!sprite) continue;
      const Vec3 p = sprite->transform().position();
      const float above = 0.25f;
      bool floor = false;
      float gap = 0;
      // The nearest walkable surface below; a ray that starts inside furniture passes through it.
      for (const RaycastHit& h :
           physics.RaycastAll(p + Vec3{0, above, 0}, {0, -1, 0}, above + 2.0f, kAllLayers, QueryTriggers::Ignore)) {
        const NavigationStatic* nav = h.collider ? NavPart(*h.collider) : nullptr;
        if (nav && nav->walkable) {
          floor = true;
          gap = p.y - h.point.y;
          break;
        }
      }
      if (!floor)
        ctx.ReportPosition(s, "trail sprite at " + Point(p) + " has no floor under it");
      else if (std::fabs(gap) > kFloorGap)
        ctx.ReportPosition(s, "trail sprite at " + Point(p) + (gap > 0 ? " floats " : " is sunk ") +
                                  Metres(std::fabs(gap)) + (gap > 0 ? " above" : " into") + " the floor");
      const Vec3 centre = p + Vec3{0, (kClearFrom + kClearTo) / 2, 0};
      const Vec3 half{kClearHalfWidth, (kClearTo - kClearFrom) / 2, kClearHalfWidth};
      for (const Collider* c : physics.OverlapBox(centre, half, kAllLayers, QueryTriggers::Ignore)) {
        const NavigationStatic* nav = NavPart(*c);
        if (!nav || nav->walkable || !nav->enabled()) continue;
        const int blocker = ctx.PlanIndexOf(c->object());
        ctx.ReportPosition(s, "trail sprite at " + Point(p) + " lies inside " +
                                  Quoted(blocker >= 0 ? ctx.plan().PathOf(size_t(blocker)) : c->object().Path()) +
                                  "; lead the trail round it");
        break;
      }
    }
  }
}

// Each level's goal volume (the trigger box of a TaskCompletionEvents under its activity) must be
// reachable from where the player starts: on the navigation mesh the game bakes from the scene,
// some point of the box's floor is joined to the player's start by a complete path.
void CheckGoalsReachable(SceneRuleContext& ctx) {
  if (ctx.isPrefab()) return;
  auto managers = ctx.ObjectsWith("GameManager");
  auto goals = ctx.ObjectsWith("TaskCompletionEvents");
  if (managers.empty() || goals.empty()) return;
  const Value playerRef = PlanValue(*managers[0].second, "Player");
  const int player = PlanRef(playerRef);
  if (player < 0) return;
  std::vector<int> activities;
  for (auto [m, comp] : ctx.ObjectsWith("ActivityManager"))
    if (const Value* v = PlanField(*comp, "Activities"); v && PlanRef(*v) >= 0) activities.push_back(PlanRef(*v));
  World* world = ctx.Built();
  if (!world || !ctx.BuiltObject(player)) return;
  NavigationSystem& nav = world->System<NavigationSystem>();
  const Vec3 start = ctx.BuiltObject(player)->transform().position();
  NavHit from;
  if (!nav.SamplePosition(start, 2.0f, ~0u, from)) {
    ctx.ReportObject(player, "the player starts at " + Point(start) + ", off the navigation mesh");
    return;
  }
  for (auto [g, comp] : goals) {
    bool level = false;
    for (int a : activities) level = level || ctx.IsUnder(g, a);
    const SceneObject* goal = ctx.BuiltObject(g);
    const BoxCollider* box = goal ? goal->GetComponent<BoxCollider>() : nullptr;
    if (!level || !box || !box->isTrigger) continue;
    // The box's footprint in the world; goal objects are not turned, so it stays axis-aligned.
    const Vec3 s = goal->transform().lossyScale();
    const Vec3 c = goal->transform().TransformPoint(box->center);
    const Vec3 half{std::fabs(box->size.x * s.x) / 2, std::fabs(box->size.y * s.y) / 2,
                    std::fabs(box->size.z * s.z) / 2};
    bool reached = false, onMesh = false;
    for (int i = 0; i <= 4 && !reached; ++i)
      for (int j = 0; j <= 4 && !reached; ++j) {
        const Vec3 q{c.x + half.x * (float(i) / 2 - 1), c.y - half.y, c.z + half.z * (float(j) / 2 - 1)};
        NavHit at;
        if (!nav.SamplePosition(q, 0.5f, ~0u, at)) continue;
        const Vec3 h = at.position;
        if (std::fabs(h.x - c.x) > half.x || std::fabs(h.z - c.z) > half.z || std::fabs(h.y - c.y) > half.y + 0.5f)
          continue;
        onMesh = true;
        NavMeshPath path;
        reached = nav.CalculatePath(from.position, h, ~0u, path) && path.status == NavMeshPathStatus::PathComplete &&
                  !path.corners.empty() && Distance(path.corners.back(), h) < 0.3f;
      }
    if (!reached)
      ctx.ReportObject(g, onMesh ? "goal volume at " + Point(c) +
                                       " cannot be reached on the navigation mesh from the "
                                       "player's start " +
                                       Point(start)
                                 : "goal volume at " + Point(c) + " has no navigation mesh inside it");
  }
}

}  // namespace

void RegisterLevelRules() {
  RegisterSceneRule("gameplay: twenty activities", CheckActivities);
  RegisterSceneRule("gameplay: twenty trails", CheckTrailCount);
  RegisterSceneRule("gameplay: trail length", CheckTrailLength);
  RegisterSceneRule("gameplay: trails on the floor", CheckTrailsOnFloor);
  RegisterSceneRule("gameplay: goals reachable", CheckGoalsReachable);
}

// The camera playtest checks (see CameraScriptVerbs.h and docs/playtest-scripts.md).
#include "platform/packages/CameraScriptVerbs.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/script/ScriptVerbs.h"
#include "platform/ui/UiSystem.h"

namespace vesper {

namespace {

// The target must sit this far inside the picture's edges (a share of the half-width and
// half-height), so an actor cut by the frame's border does not count as filmed.
constexpr float kFrameMargin = 0.9f;
// A hit this close to the target is the floor it stands on or its own surface, not a wall.
constexpr float kTargetSlack = 0.3f;

bool IsOrIsUnder(const SceneObject* o, const SceneObject& root) {
  for (; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
    if (o == &root) return true;
  return false;
}

std::string Where(const Vec3& p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.3g, %.3g, %.3g)", p.x, p.y, p.z);
  return buf;
}

bool Sees(ScriptContext& ctx, const std::vector<std::string>& a, std::string& expected, std::string& found) {
  World& world = ctx.world();
  std::string err;
  SceneObject* camObj = ResolveObjectQuery(world, a[0], &err);
  SceneObject* target = ResolveObjectQuery(world, a[1], &err);
  expected = a[0] + " filming " + a[1];
  if (!camObj || !target) return found = err.empty() ? "no such object" : err, false;
  auto* camera = camObj->GetComponent<Camera>();
  if (!camera) return found = a[0] + " has no Camera", false;
  if (!camObj->activeInHierarchy() || !camera->enabled()) return found = a[0] + " is off", false;

  Vec2 screen = world.System<UiSystem>().screenSize();
  if (screen.x <= 0 || screen.y <= 0) screen = {1280, 720};
  const Vec3 aim = target->transform().position();
  const Vec3 p = camera->WorldToScreenPoint(aim, screen);
  const Vec3 eye = camObj->transform().position();
  if (p.z <= camera->nearClipPlane) return found = "it is behind the camera (camera at " + Where(eye) + ")", false;
  const float dx = std::fabs(p.x / screen.x - 0.5f) * 2, dy = std::fabs(p.y / screen.y - 0.5f) * 2;
  if (dx > kFrameMargin || dy > kFrameMargin) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "it is off the picture at (%.0f, %.0f) of %.0f x %.0f (camera at %s)", p.x, p.y,
                  screen.x, screen.y, Where(eye).c_str());
    return found = buf, false;
  }

  // Walls, floors and furniture are solid colliders; triggers (zones, goals) do not block a view.
  const Vec3 to = aim - eye;
  const float distance = to.Length();
  if (distance > 1e-4f)
    for (const RaycastHit& hit :
         world.System<PhysicsWorld>().RaycastAll(eye, to / distance, distance, kAllLayers, QueryTriggers::Ignore)) {
      if (hit.distance > distance - kTargetSlack) break;
      SceneObject* blocker = hit.object.Get();
      if (!blocker || IsOrIsUnder(blocker, *target)) continue;
      return found = "\"" + blocker->name() + "\" in the way, " + std::to_string(hit.distance).substr(0, 4) +
                     " m from the camera at " + Where(eye),
             false;
    }
  return true;
}

}  // namespace

void RegisterCameraScriptVerbs() { ScriptVerbs::Register({"expect sees", "expect sees CAMERA TARGET", 2, 2, Sees}); }

}  // namespace vesper

#include "enemy/CrosshairLabel.h"

#include <algorithm>

#include "gameplay/GameManager.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

using namespace vesper;

void CrosshairLabel::Reflect(ComponentType& t) {
  t.Field("aimAssist", &CrosshairLabel::aimAssist)
      .Required()
      .Field("label", &CrosshairLabel::label)
      .Required()
      .Field("range", &CrosshairLabel::range);
}

namespace {
bool SameOrInside(const Transform& t, const Transform& root) { return &t == &root || t.IsChildOf(root); }

/// Whether the first solid thing on the way from the eye to `target` is the target itself (or
/// lies within a few centimetres of its position: its own shelf, its own floor).
bool InSight(const Vec3& eye, const Transform& eyeRoot, const Transform& target) {
  const Vec3 to = target.position() - eye;
  const float d = to.Length();
  if (d < 1e-4f) return true;
  std::vector<RaycastHit> hits = Physics::RaycastAll(eye, to * (1 / d), d, kAllLayers, QueryTriggers::Ignore);
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  for (const RaycastHit& h : hits) {
    const Transform* ht = h.transform();
    if (!ht || SameOrInside(*ht, eyeRoot)) continue;  // the player's own body and what it holds
    return SameOrInside(*ht, target) || SameOrInside(target, *ht) || h.distance > d - 0.3f;
  }
  return true;
}
}  // namespace

ObjectRef CrosshairLabel::Aimed() const {
  const DotProcdict* dot = aimAssist.Get();
  Camera* cam = Camera::Main(world());
  if (!dot || !cam) return {};
  const Vec2 screen = world().System<UiSystem>().screenSize();
  const CameraRay ray = cam->ScreenPointToRay({screen.x / 2, screen.y / 2}, screen);
  // The player's body (or, without one, the camera): what the eye sees from inside is not in the way.
  const Transform* eyeRoot = &cam->transform();
  if (GameManager* gm = GameManager::instance.Get())
    if (SceneObject* p = gm->Player.Get()) eyeRoot = &p->transform();
  const Vec3 dir = ray.direction.Normalized();
  float best = dot->threshold;
  ObjectRef aimed;
  for (const ObjectRef& s : dot->selectables) {
    SceneObject* o = s.Get();
    if (!o || !o->activeInHierarchy() || SameOrInside(o->transform(), *eyeRoot)) continue;
    const Vec3 at = o->transform().position();
    if (Distance(ray.origin, at) > range) continue;
    const float a = Dot(dir, (at - ray.origin).Normalized());
    if (a > best && InSight(ray.origin, *eyeRoot, o->transform())) {
      best = a;
      aimed = s;
    }
  }
  return aimed;
}

void CrosshairLabel::OnFrame() {
  Text* t = label.Get();
  if (!t) return;
  SceneObject* o = Aimed().Get();
  t->SetText(o ? o->name() : std::string());
}

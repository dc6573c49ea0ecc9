/*
 * Eases a drawer's local position or a door's local rotation toward a goal worked out afresh each
 * frame from the rest pose, `open` and `Direction`. `sandAnimOpen` only flips the wanted state and
 * plays the sound; nothing moves until `sandAnimOn(true)` sets `animOn`. Reaching the goal does
 * not clear `animOn`, so later flips then take effect without another call.
 */
#include "player/c001_openAnim_S.h"

#include "platform/audio/SoundSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"

using namespace vesper;

void c001_openAnim_S::Reflect(ComponentType& t) {
  Registry& r = Registry::Instance();
  r.RegisterEnum<enumType>("enumType", {{"Drawer", int(enumType::Drawer)}, {"Door", int(enumType::Door)}});
  r.RegisterEnum<enumDir>(
      "enumDir", {{"Left", int(enumDir::Left)}, {"Right", int(enumDir::Right)}, {"Middle", int(enumDir::Middle)}});
  t.Field("Type", &c001_openAnim_S::Type)
      .Field("Direction", &c001_openAnim_S::Direction)
      .Field("open", &c001_openAnim_S::open)
      .Field("animOn", &c001_openAnim_S::animOn)
      .Field("drawerRange", &c001_openAnim_S::drawerRange)
      .Field("doorRange", &c001_openAnim_S::doorRange)
      .Field("firstPosition", &c001_openAnim_S::firstPosition)
      .Field("firstRotation", &c001_openAnim_S::firstRotation)
      .Field("moveSound", &c001_openAnim_S::moveSound)
      .Op("sandAnimOpen", &c001_openAnim_S::sandAnimOpen)
      .Op("sandAnimOn", &c001_openAnim_S::sandAnimOn);
}

void c001_openAnim_S::OnFirstFrame() {
  // The object must be closed at this point, since this pose is the one it returns to when `open`
  // is false.
  firstPosition = transform().localPosition();
  firstRotation = transform().localRotation();
}

void c001_openAnim_S::sandAnimOpen() {
  open = !open;
  if (moveSound.empty()) return;
  if (auto* s = GetComponent<SoundSource>()) s->PlayOneShot(moveSound);
}

void c001_openAnim_S::sandAnimOn(bool on) { animOn = on; }

namespace {
// Component-wise interpolation of two rotations along the shorter way, normalised.
Quat Nlerp(const Quat& a, Quat b, float t) {
  // q and -q are the same rotation; a negative dot product means b lies the long way round, so its
  // sign is flipped.
  if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return n > 0 ? Quat{q.x / n, q.y / n, q.z / n, q.w / n} : a;
}
}  // namespace

void c001_openAnim_S::OnFrame() {
  if (!animOn) return;
  if (Type != enumType::Drawer && Type != enumType::Door) {
    animOn = false;
    return;
  }
  // A 0.02 s frame covers 4% of what is left; the clamp keeps a frame longer than 0.5 s from
  // overshooting the goal.
  const float t = Clamp01(2 * world().time().deltaTime);
  Transform& own = transform();
  if (Type == enumType::Drawer) {
    const Vec3 p = own.localPosition();
    Vec3 goal = firstPosition;
    if (open) {
      auto* box = GetComponent<BoxCollider>();
      if (!Require(box != nullptr, "BoxCollider")) return;
      const Vec3 size = box->size;
      // Opening moves the slide axis alone; the other two keep their current values. With size.z
      // 0.6 and `drawerRange` 1.2, Left aims at rest z + 0.5. As a divisor, `drawerRange` must not
      // be 0.
      goal = p;
      if (Direction == enumDir::Left)
        goal.z = firstPosition.z + size.z / drawerRange;
      else if (Direction == enumDir::Right)
        goal.z = firstPosition.z - size.z / drawerRange;
      else
        goal.x = firstPosition.x + size.x / drawerRange;
    }
    own.SetLocalPosition(p + (goal - p) * t);
    return;
  }
  Quat goal = firstRotation;
  if (open) {
    // The swing turns about the door's own axes from its rest pose, so a tilted door keeps its
    // tilt.
    if (Direction == enumDir::Left)
      goal = firstRotation * Quat::AngleAxis(doorRange, Vec3::Up());
    else if (Direction == enumDir::Right)
      goal = firstRotation * Quat::AngleAxis(-doorRange, Vec3::Up());
    else
      goal = firstRotation * Quat::AngleAxis(doorRange, Vec3::Forward());
  }
  own.SetLocalRotation(Nlerp(own.localRotation(), goal, t));
}

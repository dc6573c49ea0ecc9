/*
 * Layers short noise-driven shakes onto the object's local pose and takes them off again before
 * the pose is next read. ShakeOnce queues a shake, and LateAnimate ages the queue, sums the
 * offsets, writes them to the transform and remembers both the offsets and the pose it wrote.
 * Unapply uses that record to restore the pose beneath; it must run before new offsets go on, or
 * they would pile up frame after frame.
 */
#include "platform/packages/CameraShaker.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Handle.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vesper {

namespace {

Ref<CameraShaker> g_instance;

// Smooth 1D noise in about -1..1: a gradient at each integer, blended with a quintic fade.
float Hash(int i, float seed) {
  float s = std::sin(float(i) * 127.1f + seed * 311.7f) * 43758.5453f;
  return (s - std::floor(s)) * 2 - 1;
}
// Gradient noise is zero at every whole x, so a shake starts from no offset, and one with
// roughness 0 never leaves it. Halfway between gradients 1 and -1 the blend gives 0.5, hence the
// doubling to reach 1.
float Noise(float x, float seed) {
  int i = int(std::floor(x));
  float f = x - float(i);
  float a = Hash(i, seed) * f, b = Hash(i + 1, seed) * (f - 1);
  float u = f * f * f * (f * (f * 6 - 15) + 10);
  return 2 * (a + (b - a) * u);
}

bool Same(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(const Quat& a, const Quat& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

}  // namespace

// With fadeIn 0.5 and fadeOut 1, age 0.25 gives 0.5, age 1 gives 0.5 again, and age 1.5 gives -1,
// the mark for removal. Zero is not that mark: a shake of age 0 has strength 0 and must survive.
float CameraShaker::Shake::Strength() const {
  if (age < fadeIn) return fadeIn > 0 ? float(age / fadeIn) : 1.f;
  double out = age - fadeIn;
  if (fadeOut <= 0) return out > 0 ? -1.f : 1.f;
  return out >= fadeOut ? -1.f : float(1 - out / fadeOut);
}

CameraShaker* CameraShaker::Instance() { return g_instance.Get(); }

void CameraShaker::OnCreate() { g_instance = Ref<CameraShaker>(this); }

void CameraShaker::OnDestroy() {
  // An older instance being destroyed must not clear a newer one's claim.
  if (g_instance.Get() == this) g_instance = Ref<CameraShaker>();
}

void CameraShaker::OnEnable() { world().System<AnimationSystem>().Add(componentId(), AnimPass::Shakes); }

void CameraShaker::OnDisable() {
  world().System<AnimationSystem>().Remove(componentId());
  Unapply();  // a hidden shaker leaves the object at rest
  shakes_.clear();
}

void CameraShaker::ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime) {
  Shake s{magnitude, std::max(0.f, roughness), std::max(0.f, fadeInTime), std::max(0.f, fadeOutTime)};
  for (float& v : s.seed) v = world().random().Range(0.f, 1000.f);
  shakes_.push_back(s);
  if (isActiveAndEnabled()) world().System<AnimationSystem>().Add(componentId(), AnimPass::Shakes);
}

void CameraShaker::StopAll() { shakes_.clear(); }

// Takes the offsets back off, unless something has set the pose since they were laid on (a
// script between frames): that pose stands as it is.
void CameraShaker::Unapply() {
  if (!applied_) return;
  applied_ = false;
  Transform& t = transform();
  if (Same(t.localPosition(), wrotePos_)) t.SetLocalPosition(t.localPosition() - lastPos_);
  // The offset was multiplied on the right, so its inverse must be too: R * E * E^-1 gives back R.
  if (Same(t.localRotation(), wroteRot_)) t.SetLocalRotation(t.localRotation() * Quat::Euler(lastEuler_).Inverse());
  lastPos_ = lastEuler_ = Vec3{};
}

void CameraShaker::LateAnimate(float dt, float) {
  Unapply();
  Vec3 pos{}, euler{};
  for (Shake& s : shakes_) {
    s.age += dt;
    s.noiseTime += dt * s.roughness;
    float k = s.Strength();
    if (k <= 0) continue;
    float a = s.magnitude * k;
    pos += Vec3{Noise(s.noiseTime, s.seed[0]), Noise(s.noiseTime, s.seed[1]), Noise(s.noiseTime, s.seed[2])} * a;
    euler += Vec3{Noise(s.noiseTime, s.seed[3]), Noise(s.noiseTime, s.seed[4]), Noise(s.noiseTime, s.seed[5])} * a;
  }
  shakes_.erase(std::remove_if(shakes_.begin(), shakes_.end(), [](const Shake& s) { return s.Strength() < 0; }),
                shakes_.end());
  if (shakes_.empty()) return;
  lastPos_ = Vec3{pos.x * positionInfluence.x, pos.y * positionInfluence.y, pos.z * positionInfluence.z};
  lastEuler_ = Vec3{euler.x * rotationInfluence.x, euler.y * rotationInfluence.y, euler.z * rotationInfluence.z};
  Transform& t = transform();
  t.SetLocalPosition(t.localPosition() + lastPos_);
  t.SetLocalRotation(t.localRotation() * Quat::Euler(lastEuler_));
  // Read back from the transform because Unapply compares exactly; a slightly different value
  // would look like someone else's write and leave the offset in place.
  wrotePos_ = t.localPosition();
  wroteRot_ = t.localRotation();
  applied_ = true;
}

void CameraShaker::Reflect(ComponentType& t) {
  t.Field("positionInfluence", &CameraShaker::positionInfluence)
      .Field("rotationInfluence", &CameraShaker::rotationInfluence)
      .Op("StopAll", &CameraShaker::StopAll);
}

}  // namespace vesper

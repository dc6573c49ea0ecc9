#include "player/PlayerFootsteps.h"

#include <algorithm>

#include "platform/audio/SoundSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"

using namespace vesper;

namespace {
// The floor is looked for below the body's feet on every layer but the player's own (9) and
// "Ignore Raycast" (2), so trigger volumes and the capsule itself never answer.
constexpr LayerMask kGroundLayers = ~((LayerMask(1) << 9) | (LayerMask(1) << 2));
constexpr float kRayUp = 0.4f;      // the ray starts this far above the feet
constexpr float kRayLength = 0.8f;  // and reaches this far below them, past a step's edge
// A move longer than this in one frame is a teleport (a level's start point), not a walk.
constexpr float kTeleport = 1.5f;
}  // namespace

void PlayerFootsteps::Reflect(ComponentType& t) {
  t.Field("source", &PlayerFootsteps::source)
      .Required()
      .Field("defaultStep", &PlayerFootsteps::defaultStep)
      .Field("surfaceMaterials", &PlayerFootsteps::surfaceMaterials)
      .Field("surfaceSteps", &PlayerFootsteps::surfaceSteps)
      .Field("strideLength", &PlayerFootsteps::strideLength)
      .Field("minInterval", &PlayerFootsteps::minInterval)
      .Field("maxInterval", &PlayerFootsteps::maxInterval)
      .Field("minSpeed", &PlayerFootsteps::minSpeed)
      .Field("lastStep", &PlayerFootsteps::lastStep)
      .Field("stepCount", &PlayerFootsteps::stepCount);
}

void PlayerFootsteps::OnEnable() { haveLast_ = false; }

void PlayerFootsteps::OnFirstFrame() {
  if (surfaceMaterials.size() != surfaceSteps.size() && !reported_) {
    Log::Warning("PlayerFootsteps \"%s\": %zu surfaceMaterials but %zu surfaceSteps; the extra entries are ignored",
                 object().Path().c_str(), surfaceMaterials.size(), surfaceSteps.size());
    reported_ = true;
  }
}

bool PlayerFootsteps::GroundStep(Asset<SoundClip>& step) const {
  RaycastHit hit;
  Vec3 from = transform().position() + Vec3::Up() * kRayUp;
  if (!Physics::Raycast(from, -Vec3::Up(), hit, kRayUp + kRayLength, kGroundLayers, QueryTriggers::Ignore))
    return false;
  step = defaultStep;
  SceneObject* floor = hit.object.Get();
  const MeshRenderer* r = floor ? floor->GetComponent<MeshRenderer>() : nullptr;
  if (!r) return true;
  const std::string material = r->sharedMaterialRef().path();
  size_t n = std::min(surfaceMaterials.size(), surfaceSteps.size());
  for (size_t i = 0; i < n; ++i)
    if (!material.empty() && surfaceMaterials[i].path() == material) step = surfaceSteps[i];
  return true;
}

void PlayerFootsteps::OnFrame() {
  Vec3 here = transform().position();
  float dt = world().time().deltaTime;
  Vec3 moved = here - last_;
  moved.y = 0;
  float dist = moved.Length();
  bool had = haveLast_;
  last_ = here;
  haveLast_ = true;
  if (!had || dt <= 0) return;
  if (dist > kTeleport) {
    travelled_ = 0;
    return;
  }
  sinceStep_ += dt;
  float speed = dist / dt;
  if (speed < minSpeed) {
    // Standing still: the next walk starts with a step a short way in, not half a stride late.
    travelled_ = std::min(travelled_, strideLength * 0.5f);
    return;
  }
  travelled_ += dist;
  float interval = std::clamp(strideLength / speed, minInterval, maxInterval);
  if (travelled_ < strideLength && sinceStep_ < interval) return;
  if (sinceStep_ < minInterval) return;
  Asset<SoundClip> step;
  if (!GroundStep(step)) return;  // in the air (falling down the stairwell): no step
  travelled_ = 0;
  sinceStep_ = 0;
  if (step.empty() || !Require(source, "source")) return;
  // Alternate feet a little softer, so a walk is not one sample hammered at one level.
  leftFoot_ = !leftFoot_;
  source->PlayOneShot(step, leftFoot_ ? 1.0f : 0.85f);
  lastStep = step.path();
  ++stepCount;
}

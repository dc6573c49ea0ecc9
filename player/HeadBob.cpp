#include "player/HeadBob.h"

#include <algorithm>
#include <cmath>

#include "cutscenes/TimelineManager.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/packages/FirstPersonController.h"
#include "platform/store/SettingsStore.h"

using namespace vesper;

namespace {
// A body that moves further than this in one frame was placed, not walked (a level start, a
// respawn): it must not kick the bob.
constexpr float kTeleport = 0.5f;
constexpr float kTwoPi = 6.2831853f;

bool CutsceneViewOn() {
  TimelineManager* tm = TimelineManager::Instance();
  const Camera* cam = tm ? tm->CutsceneCamera.Get() : nullptr;
  return cam && cam->object().activeInHierarchy();
}
}  // namespace

void HeadBob::Reflect(ComponentType& t) {
  t.Field("controller", &HeadBob::controller)
      .Required()
      .Field("verticalAmplitude", &HeadBob::verticalAmplitude)
      .Field("lateralAmplitude", &HeadBob::lateralAmplitude)
      .Field("stepsPerSecond", &HeadBob::stepsPerSecond)
      .Field("referenceSpeed", &HeadBob::referenceSpeed)
      .Field("response", &HeadBob::response);
}

bool HeadBob::enabledBySetting() const {
  SettingsStore& store = SettingsStore::Instance();
  if (!store.HasKey(kSettingKey)) return true;
  // Only a stored number 0 turns it off: a damaged value (text) must not take away the default.
  // GetString gives its fallback for anything but text.
  bool isText = store.GetString(kSettingKey, "\x01") != "\x01";
  return isText || store.GetFloat(kSettingKey, 1) != 0;
}

void HeadBob::OnEnable() {
  haveBody_ = false;
  strength_ = phase_ = 0;
}

void HeadBob::OnDisable() { TakeOff(); }

void HeadBob::TakeOff() {
  Transform& t = transform();
  // A pose set by someone else since the bob was laid on stands as it is.
  // The pose beneath is put back as it was, not worked out by subtraction, so rest is exact.
  if (applied_ != Vec3{} && t.localPosition() == wrote_) t.SetLocalPosition(beneath_);
  applied_ = Vec3{};
}

void HeadBob::OnFrame() {
  TakeOff();
  if (!Require(controller, "controller")) return;
  float dt = world().time().deltaTime;
  Vec3 body = controller->transform().position();
  float speed = 0;
  if (haveBody_ && dt > 0) {
    Vec3 d = body - lastBody_;
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    if (flat < kTeleport) speed = flat / dt;
  }
  lastBody_ = body;
  haveBody_ = true;
  if (!enabledBySetting() || CutsceneViewOn()) {
    strength_ = phase_ = 0;  // switched off at once, not faded: the setting is for comfort
    return;
  }
  float ref = std::max(referenceSpeed, 0.01f);
  float target = std::min(speed / ref, 1.5f);
  strength_ += (target - strength_) * std::min(1.0f, response * dt);
  if (target == 0 && strength_ < 1e-3f) {
    strength_ = phase_ = 0;  // settled: exactly the rest pose
    return;
  }
  // One sideways cycle is two footsteps; the rate follows the speed so slow steps come slower.
  phase_ = std::fmod(phase_ + dt * stepsPerSecond * 0.5f * kTwoPi * target, kTwoPi);
  applied_ =
      Vec3{lateralAmplitude * strength_ * std::sin(phase_), verticalAmplitude * strength_ * std::sin(2 * phase_), 0};
  Transform& t = transform();
  beneath_ = t.localPosition();
  t.SetLocalPosition(beneath_ + applied_);
  wrote_ = t.localPosition();
}

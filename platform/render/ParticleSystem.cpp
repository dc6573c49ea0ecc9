#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vesper {

void ParticleSystem::Play() {
  if (!emitting_) {
    time_ = 0;
    emitCarry_ = 0;
  }
  playing_ = true;
  emitting_ = true;
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

// A hidden emitter starts over when shown again, as a freshly spawned effect would.
void ParticleSystem::OnDisable() {
  playing_ = emitting_ = false;
  particles_.clear();
}

void ParticleSystem::OnFrame() { Simulate(world().time().deltaTime); }

void ParticleSystem::Spawn() {
  if (int(particles_.size()) >= std::max(0, maxParticles)) return;
  Random& rng = world().random();
  // A direction in the cone: a random azimuth around forward, tilted by up to coneAngle, with
  // the cosine of the tilt uniform so the cone fills evenly.
  float cosMax = std::cos(Clamp(coneAngle, 0.0f, 180.0f) * kDegToRad);
  float cosT = rng.Range(cosMax, 1.0f);
  float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
  float phi = rng.Range(0.0f, 2 * kPi);
  Vec3 local{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
  const Transform& t = transform();
  Particle p;
  p.position = t.position();
  p.velocity = (t.rotation() * local) * startSpeed;
  p.lifetime = std::max(1e-3f, startLifetime);
  p.size = startSize;
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  Vec3 gravity{0, -9.81f * gravityModifier, 0};
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting_) {
    double cycle = std::max(1e-3f, duration);
    double step = dt;
    if (!loop && time_ + step > cycle) step = std::max(0.0, cycle - time_);  // emit only within the cycle
    emitCarry_ += double(std::max(0.0f, emissionRate)) * step;
    // Frame times are floats, so a cycle's worth of steps can sum a hair short of a whole
    // particle; a millionth of one is forgiven.
    int n = int(emitCarry_ + 1e-6);
    emitCarry_ = std::max(0.0, emitCarry_ - n);
    for (int i = 0; i < n; ++i) Spawn();
    time_ += dt;
    if (time_ >= cycle) {
      if (loop)
        time_ = std::fmod(time_, cycle);
      else
        emitting_ = false;
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Reflect(ComponentType& t) {
  t.Field("startColor", &ParticleSystem::startColor)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("emissionRate", &ParticleSystem::emissionRate)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("loop", &ParticleSystem::loop)
      .Field("duration", &ParticleSystem::duration)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("coneAngle", &ParticleSystem::coneAngle)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("fadeOut", &ParticleSystem::fadeOut)
      .Op("Play", &ParticleSystem::Play)
      .Op("Stop", &ParticleSystem::Stop)
      .Op("Clear", &ParticleSystem::Clear)
      .Op("Emit", &ParticleSystem::Emit);
}

}  // namespace vesper

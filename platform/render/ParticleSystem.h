// A particle emitter simulated headless: particles are born at the emitter at a steady rate,
// fly out in a cone around its forward axis, age and die. The window draws them as billboards.
// Simulation uses scaled frame time and the world's random generator, so runs repeat exactly.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Playable.h"

namespace vesper {

struct Particle {
  Vec3 position;  ///< world space
  Vec3 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 1;
  Color color;  ///< start colour, faded by age when fadeOut is set
};

class ParticleSystem : public Component, public Playable {
  VESPER_COMPONENT(ParticleSystem, Component)

 public:
  Color startColor = Color::White();
  float startLifetime = 5;  ///< seconds
  float startSpeed = 5;     ///< metres per second
  float startSize = 1;      ///< metres
  float emissionRate = 10;  ///< particles per second
  int maxParticles = 1000;
  bool loop = true;
  float duration = 5;  ///< seconds of emission per cycle
  bool playOnAwake = true;
  float coneAngle = 25;       ///< half-angle of the emission cone, degrees
  float gravityModifier = 0;  ///< multiples of 9.81 m/s² downward
  bool fadeOut = true;        ///< alpha falls to 0 over each particle's life

  void Play();
  /// Stops emitting; live particles finish their lives.
  void Stop();
  /// Removes every live particle.
  void Clear();
  /// Emits `count` particles at once (up to maxParticles).
  void Emit(int count);
  /// True from Play until emission has ended (Stop, or the end of a non-looping cycle) and the
  /// last particle has died.
  bool isPlaying() const { return playing_; }
  bool IsPlaying() const override { return playing_; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return int(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  /// A particle's colour now: the start colour, its alpha faded by age when fadeOut is set.
  Color ColorOf(const Particle& p) const {
    Color c = p.color;
    if (fadeOut) c.a *= Clamp01(1 - p.age / p.lifetime);
    return c;
  }
  /// Seconds into the current cycle.
  float time() const { return float(time_); }

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  /// Advances the simulation by `dt` seconds (OnFrame does this with the scaled frame time).
  void Simulate(float dt);

 private:
  void Spawn();
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  double time_ = 0;
  double emitCarry_ = 0;  // fraction of a particle owed to the next frame
};

}  // namespace vesper

/*
 * Compares this frame's chase test with the last one to find where a chase starts and ends, then
 * moves a fade level toward 1 or 0 and writes it to the music's volume. The start may fire the
 * sting and starts the music, which is stopped only once the level is back at 0.
 */
#include "enemy/ChaseMusic.h"

#include <algorithm>

#include "enemy/EnemySightNew.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

using namespace vesper;

void ChaseMusic::Reflect(ComponentType& t) {
  t.Field("sight", &ChaseMusic::sight)
      .Required()
      .Field("music", &ChaseMusic::music)
      .Required()
      .Field("stingSource", &ChaseMusic::stingSource)
      .Field("sting", &ChaseMusic::sting)
      .Field("volume", &ChaseMusic::volume)
      .Field("fadeIn", &ChaseMusic::fadeIn)
      .Field("fadeOut", &ChaseMusic::fadeOut)
      .Field("stingRearm", &ChaseMusic::stingRearm)
      .Field("chasing", &ChaseMusic::chasing)
      .Field("level", &ChaseMusic::level)
      .Field("stingCount", &ChaseMusic::stingCount)
      .Field("playing", &ChaseMusic::playing);
}

bool ChaseMusic::Chasing() const {
  EnemySightNew* s = sight.Get();
  // A state left at CHASE or ATTACK does not count while the sight is inactive or its alive flag
  // is off.
  if (!s || !s->isActiveAndEnabled() || !s->alive) return false;
  return s->state == EnemySightNew::states::CHASE || s->state == EnemySightNew::states::ATTACK;
}

void ChaseMusic::OnFrame() {
  if (!Require(sight, "sight") || !Require(music, "music")) return;
  float dt = world().time().deltaTime;
  bool now = Chasing();
  if (now && !chasing) {
    // sinceChase_ begins at 1e9, so a first chase passes this test. With stingRearm 10, a chase
    // starting 4 seconds after the last brings the music back without a sting.
    if (sinceChase_ >= stingRearm && !sting.empty() && stingSource) {
      stingSource->transform().SetPosition(sight->transform().position());
      stingSource->PlayOneShot(sting);
      ++stingCount;
    }
    if (!music->isPlaying()) music->Play();
  }
  if (!now && chasing) sinceChase_ = 0;
  if (!now) sinceChase_ += dt;
  chasing = now;
  // With fadeIn 0.5 a 0.1 second frame raises the level by 0.2. A fade time of zero or less jumps
  // to the end value and avoids the division.
  if (now)
    level = fadeIn > 0 ? std::min(1.0f, level + dt / fadeIn) : 1.0f;
  else
    level = fadeOut > 0 ? std::max(0.0f, level - dt / fadeOut) : 0.0f;
  music->volume = Clamp01(volume) * level;
  if (level <= 0 && !now && music->isPlaying()) music->Stop();
  playing = music->isPlaying();
}

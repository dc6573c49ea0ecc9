// The chase layer of the level's music: while the nun chases or attacks the player (her sight's
// state CHASE or ATTACK, she shown), `music` fades in over `fadeIn` seconds to `volume`; once she
// has lost him it fades out over `fadeOut` seconds and stops. The start of a chase plays `sting`
// once on `stingSource`, unless the last chase ended less than `stingRearm` seconds before (she
// glimpsing him again round a corner is the same chase to the ear). The sting source is moved to
// the nun first, so a 3D sting says where she is. Fades run on game time, so the pause holds
// them with the sources.
#pragma once

#include "platform/audio/SoundClip.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vesper {
class SoundSource;
}
class EnemySightNew;

class ChaseMusic : public vesper::Component {
  VESPER_COMPONENT(ChaseMusic, vesper::Component)

 public:
  vesper::Ref<EnemySightNew> sight;
  vesper::Ref<vesper::SoundSource> music;        ///< the looping chase layer
  vesper::Ref<vesper::SoundSource> stingSource;  ///< optional: where the sting plays
  vesper::Asset<vesper::SoundClip> sting;        ///< optional
  float volume = 0.7f;                           ///< the layer's full volume, 0..1
  float fadeIn = 0.5f;                           ///< seconds from silence to full
  float fadeOut = 3.f;                           ///< seconds from full to silence
  float stingRearm = 10.f;                       ///< seconds after a chase before a new one stings again

  /// Whether the nun is after the player now.
  bool chasing = false;
  /// The layer's level now, 0..1 of `volume`.
  float level = 0;
  int stingCount = 0;
  /// Whether `music` is sounding (updated each frame, for playtests).
  bool playing = false;

  void OnFrame() override;

 private:
  bool Chasing() const;
  float sinceChase_ = 1e9f;  // seconds since the last chase ended
};

// The claw trap: a player stepping in is held, sees blood and "Killed by Claw Trap", the trap
// closes with its sound, the camera drops a unit and turns toward it, and 4 s later the level
// is lost.
#pragma once

#include "platform/audio/SoundSource.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/render/Sprite.h"

class TrapTrigger : public vesper::Component {
  VESPER_COMPONENT(TrapTrigger, vesper::Component)

 public:
  vesper::Ref<vesper::SoundSource> TrapSound;
  /// The blood picture shown when the trap kills.
  vesper::Asset<vesper::Sprite> img;
  float radius = 10;

  void OnTriggerEnter(vesper::Collider& other) override;

 private:
  vesper::Routine GameOverLater();

  [[maybe_unused]] vesper::Vec3 SpawnPos;
  [[maybe_unused]] bool found = false;
};

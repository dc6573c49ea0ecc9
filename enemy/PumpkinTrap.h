// The noise trap: a player stepping in makes a noise, is warned "Don't make noise" with the
// camera swung toward the trap for 2 s, and calls the nun: she is shown, set chasing the player,
// and put on the navigation mesh 1 to 5 units along +x and +z from the mesh point nearest him.
#pragma once

#include "platform/audio/SoundSource.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

class PumpkinTrap : public vesper::Component {
  VESPER_COMPONENT(PumpkinTrap, vesper::Component)

 public:
  float radius = 10;
  vesper::ObjectRef terrain;

  void OnTriggerEnter(vesper::Collider& other) override;
  /// Places the nun again.
  void SpawnEnemy();

  /// The offset (a, 0, b) of the last placement, for tests.
  vesper::Vec3 lastOffset() const { return offset_; }

 private:
  vesper::Routine Placing();
  vesper::Routine Warning();

  vesper::Ref<vesper::SoundSource> audios;
  [[maybe_unused]] vesper::Vec3 SpawnPos;
  bool found = false;
  vesper::Vec3 offset_;
};

// The player's own footsteps: while the body walks on the ground, one step sounds every
// `strideLength` metres, so a faster walk steps faster (within `minInterval`..`maxInterval`
// seconds apart). The step's clip is picked by the floor under the body: the material of the
// renderer on the collider a short ray down hits, looked up in `surfaceMaterials` (the clip at the
// same index of `surfaceSteps`), else `defaultStep`. Steps play as one-shots on `source`, a flat
// source of their own, so the scare's breath on the body's source never changes their volume.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/SoundClip.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace vesper {
class SoundSource;
}

class PlayerFootsteps : public vesper::Component {
  VESPER_COMPONENT(PlayerFootsteps, vesper::Component)

 public:
  vesper::Ref<vesper::SoundSource> source;
  vesper::Asset<vesper::SoundClip> defaultStep;
  std::vector<vesper::MaterialRef> surfaceMaterials;
  std::vector<vesper::Asset<vesper::SoundClip>> surfaceSteps;  ///< one per surfaceMaterials entry
  float strideLength = 1.2f;                                   ///< metres walked per step
  float minInterval = 0.3f;                                    ///< seconds; the quickest run
  float maxInterval = 0.8f;                                    ///< seconds; the slowest creep still steps this often
  float minSpeed = 0.4f;  ///< metres per second below which the body is standing still

  /// The clip path of the last step played ("" before the first); a playtest reads the surface.
  std::string lastStep;
  int stepCount = 0;

  void OnEnable() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  /// The step clip for what lies under the body; false when nothing is under it (in the air).
  bool GroundStep(vesper::Asset<vesper::SoundClip>& step) const;
  vesper::Vec3 last_;
  bool haveLast_ = false;
  float travelled_ = 0;  // metres since the last step
  float sinceStep_ = 0;  // seconds since the last step
  bool leftFoot_ = false;
  bool reported_ = false;
};

// Screen effects for the camera on the same object: the volume holds its own copy of a profile
// (from the `profile` asset, or empty), which game code drives and the window's screen pass reads.
#pragma once

#include <memory>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/render/PostProcessProfile.h"

namespace vesper {

class PostProcessVolume : public Component {
  VESPER_COMPONENT(PostProcessVolume, Component)

 public:
  /// The authored settings; copied on first use of profile().
  Asset<PostProcessProfile> sharedProfile;
  /// 0..1: how strongly the volume's effects apply.
  float weight = 1;

  /// This volume's own settings, made on the first call from `sharedProfile` (or empty when it
  /// has none, so the volume has no effects until some are added).
  PostProcessProfile* profile();
  /// The settings in force now, without making a copy: the own copy or the shared profile.
  const PostProcessProfile* activeProfile() const;
  bool HasProfile() const { return own_ || sharedProfile.Get(); }

 private:
  std::unique_ptr<PostProcessProfile> own_;
};

}  // namespace vesper

/*
 * Hands out a volume's own profile copy, made on first demand, and falls back to the shared one
 * for reading until then.
 */
#include "platform/render/PostProcessVolume.h"

#include "platform/core/Registry.h"

namespace vesper {

PostProcessProfile* PostProcessVolume::profile() {
  if (!own_) {
    const PostProcessProfile* shared = sharedProfile.Get();
    own_ = std::make_unique<PostProcessProfile>(shared ? *shared : PostProcessProfile{});
  }
  return own_.get();
}

const PostProcessProfile* PostProcessVolume::activeProfile() const { return own_ ? own_.get() : sharedProfile.Get(); }

void PostProcessVolume::Reflect(ComponentType& t) {
  // The authored key is `profile`, though it fills `sharedProfile`.
  t.Field("profile", &PostProcessVolume::sharedProfile).Field("weight", &PostProcessVolume::weight);
}

}  // namespace vesper

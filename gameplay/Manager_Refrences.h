// Level utilities bound from scene lists: dissolving the book away and playing one-off sounds.
#pragma once

#include "platform/audio/SoundClip.h"
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/render/Material.h"

namespace vesper {
class SoundSource;
}

class Manager_Refrences : public vesper::Component {
  VESPER_COMPONENT(Manager_Refrences, Component)

 public:
  static vesper::Ref<Manager_Refrences> Instance;

  vesper::ObjectRef book;
  /// The book renderer's own material, taken on the first frame so the dissolve touches no
  /// other object that shares the authored material.
  vesper::MaterialRef Mat;
  float dissolveSpeed = 0;
  vesper::Ref<vesper::SoundSource> Audio;

  void OnFirstFrame() override;
  void OnFrame() override;

  void BooKDissolve();
  void AudioPlay(vesper::Asset<vesper::SoundClip> audio);

  bool dissolving() const { return Resolve; }

 private:
  vesper::Routine StartDissolve();

  bool Resolve = false;
};

#include "platform/audio/AudioModule.h"

#include "platform/audio/SoundClip.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Asset.h"

namespace vesper {
void RegisterAudioModule() {
  AssetCache::RegisterLoader<SoundClip>(
      [](const std::string& fullPath, const std::string& assetPath, std::string& error) -> std::shared_ptr<SoundClip> {
        auto clip = std::make_shared<SoundClip>();
        if (!LoadSoundClipFile(fullPath, assetPath, *clip, error)) return nullptr;
        return clip;
      });

  using OneShot = void (SoundSource::*)(const Asset<SoundClip>&);
  Registry::Instance()
      .Register<SoundSource>("SoundSource")
      .Field("clip", &SoundSource::clip)
      .Field("volume", &SoundSource::volume)
      .Field("pitch", &SoundSource::pitch)
      .Field("loop", &SoundSource::loop)
      .Field("playOnAwake", &SoundSource::playOnAwake)
      .Field("spatialBlend", &SoundSource::spatialBlend)
      .Property("time", static_cast<float (SoundSource::*)() const>(&SoundSource::time),
                static_cast<void (SoundSource::*)(float)>(&SoundSource::time))
      .Op("Play", &SoundSource::Play)
      .Op("PlayOneShot", static_cast<OneShot>(&SoundSource::PlayOneShot))
      .Op("Stop", &SoundSource::Stop)
      .Op("Pause", &SoundSource::Pause)
      .Op("UnPause", &SoundSource::UnPause);
}
}  // namespace vesper

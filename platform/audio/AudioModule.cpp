/*
 * Connects sound clips to the asset cache through a loader and a preparer, and registers the audio
 * component types.
 */
#include "platform/audio/AudioModule.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/SoundClip.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Asset.h"

namespace vesper {
void RegisterAudioModule() {
  AssetCache::SetKind<SoundClip>(AssetKind::Sound);
  AssetCache::RegisterLoader<SoundClip>(
      [](const std::string& fullPath, const std::string& assetPath, std::string& error) -> std::shared_ptr<SoundClip> {
        // Synthesised clips go through their cache (on disk, and prepared ahead by scene loads).
        if (fullPath.size() >= 9 && fullPath.compare(fullPath.size() - 9, 9, ".sfx.json") == 0)
          return ClipCache::Load(fullPath, assetPath, error);
        // Other sound files are read straight into a new clip; a failed read returns null and
        // leaves its message to `error`.
        auto clip = std::make_shared<SoundClip>();
        if (!LoadSoundClipFile(fullPath, assetPath, *clip, error)) return nullptr;
        return clip;
      });
  // The suffix matches the loader's test above, so what is prepared ahead is what ClipCache::Load
  // later asks for. `here` selects the direct call over the background one.
  AssetCache::RegisterPreparer(".sfx.json", [](const std::string& fullPath, bool here) {
    if (here)
      ClipCache::Prepare(fullPath);
    else
      ClipCache::PrepareInBackground(fullPath);
  });

  RegisterTypes<SoundSource, AudioListener>();
}
}  // namespace vesper

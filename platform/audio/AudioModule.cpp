#include "platform/audio/AudioModule.h"

namespace vesper {
void RegisterAudioModule() {}
}  // namespace vesper

/*
 * Adds the component to AudioSystem's listener list when enabled and removes it when disabled, so
 * list order follows the latest enabling.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vesper {

void AudioListener::Reflect(ComponentType& t) { (void)t; }

void AudioListener::OnEnable() { world().System<AudioSystem>().AddListener(componentId()); }

void AudioListener::OnDisable() { world().System<AudioSystem>().RemoveListener(componentId()); }

}  // namespace vesper

// The mode and level screens' loading: an asynchronous load (not held back) whose progress,
// divided by `divisor` and clamped to 0..1, fills the loading panel's bar each frame until the
// new scene is in place.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vesper {
class Slider;
}

/// Starts the load on `owner` (the routine ends with it). A scene the build does not have is
/// refused with one error line and the screen stays as it is; returns whether it started.
bool StartProgressSceneLoad(vesper::Component& owner, const std::string& scene, vesper::Ref<vesper::Slider> bar,
                            float divisor);

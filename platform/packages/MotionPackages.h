// Registers the tweening component, the camera shake and the third-person mover.
#pragma once

namespace vesper {
void RegisterMotionPackages();
}

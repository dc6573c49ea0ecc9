// Registers the scene module's component types, asset loaders and enums with the registry.
#pragma once

namespace vesper {
void RegisterSceneModule();
}

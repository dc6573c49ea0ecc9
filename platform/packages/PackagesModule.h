// Registers the packages module's component types, asset loaders and enums with the registry.
#pragma once

namespace vesper {
void RegisterPackagesModule();
}

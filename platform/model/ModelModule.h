// Registers glTF models with the asset cache (models and their parts) and the ModelInstance
// component. Call after the render and animation modules: it extends their loaders.
#pragma once

namespace vesper {

void RegisterModelModule();

}  // namespace vesper

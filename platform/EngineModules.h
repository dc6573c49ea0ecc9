// One call that registers every engine component type, asset loader and enum.
#pragma once

namespace vesper {
/// Idempotent; call once at start-up (the executable, each test binary that loads scenes).
void RegisterEngineModules();
}  // namespace vesper

// The composition root: the one place that registers every module's component types, enums and
// asset loaders, and every playtest script verb.
#pragma once

namespace vesper {
/// Registers everything, once (later calls do nothing). The executable's main and every test
/// and benchmark main call it before anything else.
void Boot();
}  // namespace vesper

// The state hash: one number over the world's deterministic state, printed at the end of every
// headless run and stored at the end of a recording, so a replay can show it ended where the
// recorded run did.
#pragma once

#include <cstdint>
#include <string>

namespace vesper {

class World;

/// FNV-1a (64 bit) over, in this order: the scene's name; every object depth-first from the
/// roots (its name, its own active flag, local position, rotation and scale, and each
/// component's type name and enabled flag); every stored setting (key, type, value); and the
/// game clock (scaled and unscaled time, frame count, time scale). Floats go in by their bits,
/// with -0 taken as 0. Left out: the real clock, caches, and state no object shows (a
/// component's private fields), which would make the hash depend on the machine.
uint64_t StateHash(const World& world);
/// 16 lower-case hex digits.
std::string FormatStateHash(uint64_t hash);

}  // namespace vesper

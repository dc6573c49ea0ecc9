// Baking static geometry into Detour navigation data with Recast.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"

namespace vesper {

/// Bakes `geometry` into the bytes of a single-tile Detour mesh (what NavMeshData loads and
/// the cache stores). Empty geometry bakes to an empty mesh and succeeds; false with `error`
/// only when Recast itself fails.
bool BakeNavMesh(const NavGeometry& geometry, const NavMeshBuildSettings& settings, std::vector<uint8_t>& out,
                 std::string* error = nullptr);

}  // namespace vesper

// `vesper map`: a level's floor plan for level designers, drawn from above.
#pragma once

#include <string>

namespace vesper {
class World;
struct NavMeshImage;
}  // namespace vesper

namespace vesper::app {

/// What a map shows beside the navigation mesh, counted as drawn.
struct LevelMapCounts {
  int items = 0, keys = 0, locks = 0, waypoints = 0, trailDots = 0, goals = 0;
};

/// Draws `world`'s level: the navigation mesh and colliders (NavMeshImage), then the shown items
/// and keys, the locks (with a line to the key each one names), the nun's waypoints for
/// `activity` in patrol order, that activity's guidance trail, its goal volume, the player's and
/// the nun's positions and a legend. `activity` < 0: none of the per-level parts.
NavMeshImage DrawLevelMap(World& world, int activity, int size, LevelMapCounts* counts = nullptr);

/// `vesper map (--level N [--mode M] | --scene NAME) --png FILE [--size PX]`; argv[0] is "map".
/// Returns 0, 1 (the image could not be written) or 2 (bad command line or scene).
int RunMapCommand(int argc, char** argv);

}  // namespace vesper::app

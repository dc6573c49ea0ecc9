// `vesper navmesh SCENE --png FILE`: bakes a scene's walkable mesh and draws it to an image.
#pragma once

namespace vesper::app {
/// argv[0] is "navmesh"; returns the process exit code.
int RunNavmeshCommand(int argc, char** argv);
}  // namespace vesper::app

// `vesper navmesh SCENE --png FILE [--size N] [--frames N]`: loads a scene, bakes its
// navigation mesh and draws it top-down for level designers. With --frames the scene runs that
// many headless frames first, so agents sent somewhere at start-up show their paths.
#include "app/headless/NavmeshCommand.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/headless/CommandLine.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavMeshImage.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/scene/SceneManager.h"

namespace vesper::app {
namespace {

constexpr const char* kUsage = "usage: vesper navmesh SCENE --png FILE [--size PIXELS] [--frames N]\n";

int Usage(const std::string& message) {
  std::fprintf(stderr, "vesper navmesh: %s\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

int RunNavmeshCommand(int argc, char** argv) {
  std::string scene, png;
  int size = 1024, frames = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--png") {
      if (!TakeText(value(), png)) return Usage("--png needs a file name");
    } else if (a == "--size") {
      const char* v = value();
      if (!v || !ParseIntInRange(v, 64, 8192, size))
        return Usage("--size needs a whole number of pixels from 64 to 8192");
    } else if (a == "--frames") {
      const char* v = value();
      if (!v || !ParseIntInRange(v, 0, 100000, frames)) return Usage("--frames needs a whole number from 0 to 100000");
    } else if (!a.empty() && a[0] == '-') {
      return Usage("unknown option \"" + a + "\"");
    } else if (scene.empty()) {
      scene = a;
    } else {
      return Usage("one scene at a time (got \"" + scene + "\" and \"" + a + "\")");
    }
  }
  if (scene.empty()) return Usage("which scene? give its name");
  if (png.empty()) return Usage("--png FILE is required");
  if (!SceneManager::SceneExists(scene)) {
    std::fprintf(stderr, "vesper navmesh: no scene named \"%s\" (looked for %s)\n", scene.c_str(),
                 SceneManager::ScenePath(scene).c_str());
    return 2;
  }

  World world;
  SceneManager& scenes = world.System<SceneManager>();
  std::string error;
  if (!scenes.LoadNow(scene, &error)) {
    std::fprintf(stderr, "vesper navmesh: %s\n", error.c_str());
    return 2;
  }
  for (int i = 0; i < frames; ++i) world.Step(1.0f / 60);

  NavigationSystem& nav = world.System<NavigationSystem>();
  const NavMeshData& mesh = nav.Mesh();
  const NavMeshImage image = NavMeshImage::Draw(world, size);
  if (!image.WritePng(png, &error)) {
    std::fprintf(stderr, "vesper navmesh: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %d polygons (%s), %d agents; %dx%d px at %.3f m per pixel -> %s\n", scene.c_str(),
              mesh.polygonCount(), nav.bakeCount() > 0 ? "baked" : "from the cache", int(nav.Agents().size()),
              image.width, image.height, double(image.metresPerPixel), png.c_str());
  if (mesh.empty()) std::printf("%s: nothing walkable; mark floors with a NavigationStatic component\n", scene.c_str());
  return 0;
}

}  // namespace vesper::app

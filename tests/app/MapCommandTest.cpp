// The level map: the mesh under the level's parts, each kind at its place, and clear refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/headless/MapCommand.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshImage.h"
#include "platform/nav/NavigationStatic.h"

using namespace vesper;

namespace {

namespace fs = std::filesystem;

// Drops the low byte of a packed pixel so that colours compare without it: 0x3ad16aff becomes
// 0x3ad16a.
uint32_t Rgb(uint32_t rgba) { return rgba >> 8; }

// Gives each test an empty navmesh cache folder of its own, which also holds the pictures it
// writes.
class MapCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders;
    // clearing first removes what an earlier process with the same id may have left.
    cache = fs::path(::testing::TempDir()) / ("vesper-map-" + std::to_string(::getpid()));
    fs::remove_all(cache);
    fs::create_directories(cache);
    NavMeshCache::SetFolder(cache.string());
  }
  void TearDown() override {
    // The folder setting is static and outlives the fixture, so it is changed before the directory
    // behind it goes.
    NavMeshCache::SetFolder("");
    fs::remove_all(cache);
  }
  fs::path cache;
};

TEST_F(MapCommandTest, DrawsTheMeshAndMarksItemsKeysAndLocksWhereTheyStand) {
  World w;
  SceneObject& floor = w.CreateObject("Floor");
  // A height of 0.2 centred on -0.1 puts the floor's top at y = 0, and a width of 20 reaches from
  // -10 to 10, which leaves the later probe at x = 11.5 outside.
  floor.transform().SetPosition({0, -0.1f, 0});
  floor.transform().SetLocalScale({20, 0.2f, 20});
  floor.AddComponent<NavigationStatic>();
  auto place = [&](const char* name, const char* type, Vec3 at) {
    SceneObject& o = w.CreateObject(name);
    o.transform().SetPosition(at);
    EXPECT_TRUE(o.AddComponent(type)) << type;
    return &o;
  };
  place("Lamp", "pickableObject", {-5, 1, -5});  // the legend covers the top left
  place("Brass", "key", {5, 1, 4});
  place("Saw", "ChainSaw", {5, 1, -4});  // a subtype of key is a key
  place("Box", "Crate", {-5, 0.5f, -4});
  SceneObject* hidden = place("Spare", "pickableObject", {0, 1, -7});
  hidden->SetActive(false);
  w.Step(1.0f / 60);

  app::LevelMapCounts n;
  const NavMeshImage img = app::DrawLevelMap(w, -1, 400, &n);
  // Reads one pixel through the image's own world-to-pixel mapping, so the probes below hold
  // whatever scale the picture was drawn at.
  auto at = [&](float x, float z) {
    int px, py;
    img.PixelOf(x, z, px, py);
    return Rgb(img.PixelAt(px, py));
  };
  EXPECT_EQ(at(-5, -5), 0x3ad16au) << "an item is a green square on its spot";
  EXPECT_EQ(at(5, 4), 0xffc832u) << "a key is gold";
  EXPECT_EQ(at(5, -4), 0xffc832u);
  const uint32_t mesh = at(2, 0), outside = at(11.5f, 0);  // in the margin round the floor
  EXPECT_NE(mesh, outside) << "the walkable floor is drawn";
  EXPECT_NE(at(0, -7), 0x3ad16au) << "a hidden item is not in this level";
  // Lamp alone counts as an item, since Spare is inactive; Brass and Saw are the keys and Box is
  // the lock.
  EXPECT_EQ(n.items, 1);
  EXPECT_EQ(n.keys, 2);
  EXPECT_EQ(n.locks, 1);
  EXPECT_EQ(n.goals, 0) << "no activity asked for: no per-level parts";
}

// The code stays -1 when the command could not be started or did not exit normally, which matches
// no expected exit code.
struct CmdResult {
  int code = -1;
  std::string output;
};

// Runs the built executable through the shell, which splits args into separate options. Error
// output is merged into the same pipe, so refusals can be checked in the output too.
CmdResult Vesper(const std::string& args) {
  const std::string cmd = "'" VESPER_BINARY "' map " + args + " 2>&1";
  CmdResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  // Closing waits for the command to end and yields its wait status, from which the exit code is
  // unpacked.
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST_F(MapCommandTest, UnknownLevelsModesAndScenesAreRefused) {
  const std::string png = (cache / "m.png").string();
  struct Case {
    std::string args, message;
  } cases[] = {
      {"--level 11 --png " + png, "--level needs a level number from 1 to 10"},
      {"--level 0 --png " + png, "--level needs a level number from 1 to 10"},
      {"--level 2 --mode 3 --png " + png, "--mode needs 1 or 2"},
      {"--scene NoSuchScene --png " + png, "no scene named \"NoSuchScene\""},
      {"--level 2", "--png FILE is required"},
      {"--png " + png, "which level?"},
  };
  for (const Case& c : cases) {
    CmdResult r = Vesper(c.args);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
  }
  // The folder started empty and every case that names a picture uses this path, so one check
  // covers them all.
  EXPECT_FALSE(fs::exists(png));
}

TEST_F(MapCommandTest, ALevelOfTheHouseShowsItsTrailWaypointsAndGoal) {
  const std::string png = (cache / "level8.png").string();
  CmdResult r = Vesper("--level 8 --png " + png + " --size 256");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("level 8 of mode 1: "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("4 waypoints, 20 trail dots, 1 goal;"), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(png));
}

}  // namespace

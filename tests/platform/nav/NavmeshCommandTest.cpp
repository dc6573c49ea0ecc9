// `vesper navmesh` end to end through the real executable, on a scene written for the test.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs a navmesh command line as a child process and checks its exit code and printed text. The
// fixture writes a small content folder, RunVesper points the child at it through environment
// variables, and each test reads the returned code and output. The child's cache lies inside that
// folder, so bakes last between runs of one test but not between tests.
struct Result {
  int code = -1;
  std::string output;
};

// Stderr is merged into stdout so that error messages reach the output too. The variables are set
// in front of the command, so they affect just the child.
Result RunVesper(const std::string& args, const fs::path& content) {
  const std::string cmd = "VESPER_CONTENT='" + content.string() + "' XDG_CACHE_HOME='" + (content / "cache").string() +
                          "' '" VESPER_BINARY "' navmesh " + args + " 2>&1";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  const int status = pclose(p);
  // A child ended by a signal has no exit code and gives -1, as does a failed popen, so neither
  // can pass for an expected 0 or 2.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class NavmeshCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content = fs::path(::testing::TempDir()) / ("vesper-navmesh-cmd-" + std::to_string(::getpid()));
    fs::remove_all(content);
    fs::create_directories(content / "scenes");
    fs::copy_file(fs::path(VESPER_SOURCE_DIR) / "content/project.json", content / "project.json");
    // The temporary stream closes at the end of this statement, so the scene is fully on disk
    // before a child reads it. The ground's top is at -0.1 + 0.2 / 2 = 0, where the shed's base
    // also lies.
    std::ofstream(content / "scenes/Yard.json") << R"({"objects": [
      {"id": "ground", "name": "Ground", "position": [0, -0.1, 0], "scale": [16, 0.2, 12],
       "components": [{"type": "NavigationStatic"}]},
      {"id": "shed", "name": "Shed", "position": [3, 1, 0], "scale": [3, 2, 3],
       "components": [{"type": "NavigationStatic", "fields": {"walkable": false}}]},
      {"id": "walker", "name": "Walker", "position": [-5, 0, 0],
       "components": [{"type": "NavAgent", "fields": {"speed": 2, "stoppingDistance": 0.5}}]}
    ]})";
  }
  void TearDown() override { fs::remove_all(content); }
  fs::path content;
};

TEST_F(NavmeshCommandTest, WritesTheImageAndReportsTheBake) {
  const fs::path png = content / "yard.png";
  // SetUp has just emptied the folder, cache included, so this run has to bake.
  Result r = RunVesper("Yard --png '" + png.string() + "' --size 256", content);
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("Yard: "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("baked"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("1 agents"), std::string::npos) << r.output;
  ASSERT_TRUE(fs::exists(png));
  EXPECT_GT(fs::file_size(png), 100u);
  // The second run finds the bake in the cache.
  r = RunVesper("Yard --png '" + png.string() + "'", content);
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("from the cache"), std::string::npos) << r.output;
}

TEST_F(NavmeshCommandTest, BadArgumentsExitWithTwoAndSayWhy) {
  struct Case {
    std::string args, says;
  };
  const Case cases[] = {
      {"Attic --png x.png", "no scene named \"Attic\""},
      {"Yard", "--png FILE is required"},
      {"--png x.png", "which scene"},
      {"Yard --png x.png --size 3", "--size"},
      {"Yard --png x.png --colour", "unknown option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = RunVesper(c.args, content);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
}

}  // namespace

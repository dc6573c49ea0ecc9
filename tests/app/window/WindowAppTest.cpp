// The windowed game end to end: `vesper` opens the GamePlay scene under Xvfb (or, without
// xvfb-run, on SDL's offscreen driver), and what it draws is checked in the PNGs it writes.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/app/window/GlTestSupport.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int code = -1;
  std::string output;  // stdout and stderr
};

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// Runs vesper with `args` in a window; exit code 3 means no window or GL context could be made.
RunResult Vesper(const std::string& args, const fs::path& dir, bool xvfb) {
  fs::path out = dir / "output.txt";
  std::string cmd = "VESPER_CONTENT='" VESPER_SOURCE_DIR "/content' ";
  cmd += xvfb ? "xvfb-run -a -s '-screen 0 1280x720x24' " : "SDL_VIDEODRIVER=offscreen ";
  cmd += "'" VESPER_BINARY "' --save-dir '" + (dir / "save").string() + "' --fresh-save ";
  if (vesper::testkit::WantGles()) cmd += "--gles ";
  cmd += args;
  cmd += " >'" + out.string() + "' 2>&1";
  RunResult r;
  int status = std::system(cmd.c_str());
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  r.output = ss.str();
  return r;
}

class GlWindowRun : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vesper-window-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  /// Under Xvfb when there is one, else offscreen; skips when neither gives a GL context.
  RunResult Start(const std::string& args) {
    RunResult r = Vesper(args, dir_, HaveXvfb());
    if (r.code == 3 && HaveXvfb()) r = Vesper(args, dir_, false);
    if (r.code == 3) {
      vesper::testkit::GlMissing() = true;
      skipped_ = true;
    }
    return r;
  }

  fs::path dir_;
  bool skipped_ = false;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

Picture LoadPng(const fs::path& path) {
  Picture p;
  int n = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &n, 3);
  if (data) p.rgb.assign(data, data + size_t(p.width) * size_t(p.height) * 3);
  stbi_image_free(data);
  return p;
}

}  // namespace

TEST_F(GlWindowRun, GamePlaySceneScreenshotShowsAPicture) {
  fs::path shot = dir_ / "shot.png";
  RunResult r = Start("--scene GamePlay --screenshot '" + shot.string() + "' --frames 30");
  if (skipped_) GTEST_SKIP() << "no OpenGL 3.3 context under Xvfb or the offscreen driver:\n" << r.output;
  ASSERT_EQ(r.code, 0) << r.output;
  // Without a sound card the one warning is ours; ALSA's own library says nothing.
  EXPECT_EQ(r.output.find("ALSA lib"), std::string::npos) << r.output;
  Picture p = LoadPng(shot);
  ASSERT_EQ(p.width, 1280) << r.output;
  ASSERT_EQ(p.height, 720);

  // Neither blank nor one flat colour: many distinct colours, some of the frame clearly lit,
  // and real contrast across it.
  std::set<int> colours;
  double sum = 0, sumSq = 0;
  size_t lit = 0, count = size_t(p.width) * size_t(p.height);
  for (size_t i = 0; i < count; ++i) {
    int r8 = p.rgb[i * 3], g8 = p.rgb[i * 3 + 1], b8 = p.rgb[i * 3 + 2];
    colours.insert((r8 << 16) | (g8 << 8) | b8);
    double luma = 0.3 * r8 + 0.59 * g8 + 0.11 * b8;
    sum += luma;
    sumSq += luma * luma;
    lit += luma > 40;
  }
  double mean = sum / double(count);
  double spread = std::sqrt(std::max(0.0, sumSq / double(count) - mean * mean));
  EXPECT_GT(colours.size(), 100u);
  EXPECT_GT(double(lit) / double(count), 0.01) << "almost nothing visible";
  EXPECT_GT(spread, 4.0) << "no contrast";
}

TEST_F(GlWindowRun, ScriptTakesScreenshotsMidRunAndStatsReport) {
  fs::path script = dir_ / "shots.vps";
  fs::path mid = dir_ / "pictures" / "mid.png";  // the folder is made on the way
  std::ofstream(script) << "frames 5\n"
                           "screenshot \""
                        << mid.string()
                        << "\"\n"
                           "expect scene GamePlay\n"
                           "screenshot /proc/no-such-dir/shot.png\n"
                           "frames 5\n";
  RunResult r = Start("--scene GamePlay --size 640x360 --stats --script '" + script.string() + "'");
  if (skipped_) GTEST_SKIP() << "no OpenGL 3.3 context under Xvfb or the offscreen driver:\n" << r.output;
  // The unwritable screenshot is a failed line of the script, reported with its place.
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("shots.vps:4: expected a screenshot in \"/proc/no-such-dir/shot.png\""), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("1 failed, 10 frames"), std::string::npos) << r.output;
  Picture p = LoadPng(mid);
  EXPECT_EQ(p.width, 640) << r.output;
  EXPECT_EQ(p.height, 360);
  EXPECT_NE(r.output.find("fps "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("ms/frame (sim "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("draw calls "), std::string::npos) << r.output;
}

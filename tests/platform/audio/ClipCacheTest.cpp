// The synthesised-clip cache: a clip is made once and read back after; a damaged or truncated
// entry is a miss that is made and written again; a clip prepared ahead is handed over rather
// than made twice.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/audio/ClipCache.h"
#include "platform/core/Log.h"

using namespace vesper;
namespace fs = std::filesystem;

namespace {

// Runs the clip cache against small recipe files in a temporary folder and watches its counters
// and log. Load is the way in for the tests: it hands over a prepared clip, reads an entry from
// disk, or synthesises. The cache folder, prepared clips and counters are static, so the fixture
// resets the first two around each test, while the tests compare counters with a value taken
// beforehand. Background work must be waited for before a counter is read.
class ClipCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/vesper-clips-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    ClipCache::SetFolder(dir + "/cache");
    ClipCache::DropPrepared();
    Log::SetStderr(false);
    Log::Clear();
  }
  void TearDown() override {
    ClipCache::DropPrepared();
    ClipCache::SetFolder("");
    Log::SetStderr(true);
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A recipe file of its own per test, so no other test's entry can answer for it.
  std::string Recipe(const std::string& name, double frequency) {
    std::string path = dir + "/" + name + ".sfx.json";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // path is returned. Calling again with the same name overwrites the recipe.
    std::ofstream(path) << R"({"duration": 0.5, "channels": 2, "seed": 3, "layers": [)"
                        << R"({"type": "tone", "wave": "sine", "frequency": )" << frequency << R"(, "pan": -0.5},)"
                        << R"({"type": "noise", "color": "pink", "gain": 0.2, "lowpass": {"cutoff": 900}}]})";
    return path;
  }
  static std::string Text(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string dir;
};

TEST_F(ClipCacheTest, AClipIsMadeOnceAndReadBackAfter) {
  const std::string recipe = Recipe("hum", 220);
  const int made = ClipCache::synthesisCount(), read = ClipCache::fileReadCount();
  std::string err;
  auto first = ClipCache::Load(recipe, recipe, err);
  ASSERT_TRUE(first) << err;
  EXPECT_EQ(ClipCache::synthesisCount(), made + 1);
  EXPECT_EQ(first->name, "hum.sfx.json");
  // The entry's path comes from the recipe's text, not its file name, which is why editing the
  // recipe in place leads to another entry below.
  const std::string entry = ClipCache::PathFor(ClipCache::HashOf(Text(recipe)));
  EXPECT_EQ(entry.rfind(dir + "/cache/", 0), 0u) << entry;
  EXPECT_TRUE(fs::exists(entry));

  auto again = ClipCache::Load(recipe, recipe, err);
  ASSERT_TRUE(again) << err;
  EXPECT_EQ(ClipCache::synthesisCount(), made + 1);
  // The second load has to come from disk: one more file read and no more synthesis.
  EXPECT_EQ(ClipCache::fileReadCount(), read + 1);
  EXPECT_EQ(again->channels, first->channels);
  EXPECT_EQ(again->samples, first->samples);

  // Another recipe is another entry.
  Recipe("hum", 230);
  EXPECT_NE(ClipCache::PathFor(ClipCache::HashOf(Text(recipe))), entry);
  auto changed = ClipCache::Load(recipe, recipe, err);
  ASSERT_TRUE(changed);
  EXPECT_EQ(ClipCache::synthesisCount(), made + 2);
  EXPECT_NE(changed->samples, first->samples);
}

TEST_F(ClipCacheTest, ADamagedEntryIsAMissThatIsWrittenAgain) {
  const std::string recipe = Recipe("drone", 110);
  std::string err;
  auto made = ClipCache::Load(recipe, recipe, err);
  ASSERT_TRUE(made) << err;
  const std::string entry = ClipCache::PathFor(ClipCache::HashOf(Text(recipe)));
  const auto size = fs::file_size(entry);
  struct Damage {
    const char* what;
    std::function<void(const std::string&)> apply;
  };
  // Opening for both input and output keeps the rest of the file; output alone would truncate it
  // before the byte is written.
  auto poke = [](const std::string& p, std::streamoff at, char c) {
    std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.put(c);
  };
  // The offsets follow the entry's layout: byte 16 belongs to the channels and byte 24 to the
  // sample count, so the cut at 20 falls between them. A changed layout needs new offsets here.
  const Damage damages[] = {
      {"truncated", [&](const std::string& p) { fs::resize_file(p, size - 100); }},
      {"cut inside the header", [&](const std::string& p) { fs::resize_file(p, 20); }},
      {"empty", [&](const std::string& p) { std::ofstream(p, std::ios::trunc); }},
      {"a sample changed", [&](const std::string& p) { poke(p, std::streamoff(size) - 7, '\x7f'); }},
      {"sample count changed", [&](const std::string& p) { poke(p, 24, '\x01'); }},
      {"channels changed", [&](const std::string& p) { poke(p, 16, '\x09'); }},
      {"longer than its count", [&](const std::string& p) { std::ofstream(p, std::ios::app) << "tail"; }},
      {"not ours", [&](const std::string& p) { std::ofstream(p, std::ios::trunc) << "RIFF....WAVEfmt "; }},
  };
  // Each round damages the entry that the round before had rewritten, so the offsets and the size
  // hold for all of them.
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    d.apply(entry);
    // Cleared after the damage, so a warning naming the entry can only come from the load that
    // follows.
    Log::Clear();
    const int before = ClipCache::synthesisCount();
    auto clip = ClipCache::Load(recipe, recipe, err);
    ASSERT_TRUE(clip) << err;
    EXPECT_EQ(clip->samples, made->samples);
    EXPECT_EQ(ClipCache::synthesisCount(), before + 1);
    bool warned = false;
    for (const LogLine& l : Log::Lines()) warned |= l.text.find(entry) != std::string::npos;
    EXPECT_TRUE(warned);
    EXPECT_EQ(fs::file_size(entry), size);  // written whole again
  }
}

TEST_F(ClipCacheTest, APreparedClipIsHandedOverNotMadeTwice) {
  const std::string recipe = Recipe("bed", 55);
  const int made = ClipCache::synthesisCount();
  ClipCache::PrepareInBackground(recipe);
  ClipCache::WaitForBackground();
  EXPECT_EQ(ClipCache::synthesisCount(), made + 1);  // made before anyone asked
  std::string err;
  auto clip = ClipCache::Load(recipe, recipe, err);
  ASSERT_TRUE(clip) << err;
  EXPECT_EQ(ClipCache::synthesisCount(), made + 1);
  // Half a second at 44100 Hz is 22050 frames; a stereo frame counts once.
  EXPECT_EQ(clip->frames(), 22050);

  // Prepared on the calling thread (a scene loader's worker), then loaded: once again.
  const std::string other = Recipe("bed2", 65);
  ClipCache::Prepare(other);
  ClipCache::PrepareInBackground(other);  // already there: nothing more to do
  ClipCache::WaitForBackground();
  ASSERT_TRUE(ClipCache::Load(other, other, err));
  EXPECT_EQ(ClipCache::synthesisCount(), made + 2);
}

TEST_F(ClipCacheTest, ABadDescriptionIsAnErrorWherePreparedOrNot) {
  const std::string path = dir + "/bad.sfx.json";
  std::ofstream(path) << R"({"duration": 1, "layers": [{"type": "tone", "wave": "sinus"}]})";
  ClipCache::PrepareInBackground(path);
  // The failed preparation is not checked here; the error has to come out of the Load below.
  ClipCache::WaitForBackground();
  std::string err;
  EXPECT_FALSE(ClipCache::Load(path, path, err));
  EXPECT_NE(err.find("unknown value \"sinus\""), std::string::npos) << err;
  EXPECT_FALSE(ClipCache::Load(dir + "/missing.sfx.json", dir + "/missing.sfx.json", err));
  EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
}

}  // namespace

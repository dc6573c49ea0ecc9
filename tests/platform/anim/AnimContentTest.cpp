// Every clip, controller and timeline shipped under content/ loads without an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/TimelineAsset.h"

using namespace vesper;

namespace {

// The size check comes first because the sizes are unsigned: for a string shorter than the tail
// the subtraction would wrap around.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(AnimContentTest, EveryShippedFileLoads) {
  namespace fs = std::filesystem;
  fs::path root = fs::path(VESPER_SOURCE_DIR) / "content";
  // Throws when the folder is missing, so the test fails rather than passing with nothing checked.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string rel = fs::relative(entry.path(), root).generic_string();
    bool clip = EndsWith(rel, ".clip.json"), ctrl = EndsWith(rel, ".controller.json"),
         timeline = EndsWith(rel, ".timeline.json");
    if (!clip && !ctrl && !timeline) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    bool ok = clip   ? AnimationClip::FromJson(rel, text, error) != nullptr
              : ctrl ? AnimatorController::FromJson(rel, text, error) != nullptr
                     : TimelineAsset::FromJson(rel, text, error) != nullptr;
    // EXPECT rather than ASSERT, so one run reports every broken file.
    EXPECT_TRUE(ok) << error;
  }
}

}  // namespace

// `vesper validate` on broken copies of a small scene made of the game's own component types:
// each finding's place, object path and, for a misspelt name, the suggestion.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/scene/SceneValidator.h"
#include "tests/platform/scene/SceneTestSupport.h"

namespace vesper::scenetest {
namespace {

// Makes small edits to a valid scene and compares the findings each one causes. SetUp writes the
// sound files the scene and its edits need, the first test confirms that the unedited scene has no
// findings, and Replace then swaps one fragment per case. Expected positions are looked up in the
// broken text with PlaceOf, so the scene can be laid out differently as long as the fragments
// still occur in it. The second test leaves the scene intact and registers a rule of its own.
const char* kScene = R"({"objects": [
  {"id": "car", "name": "Car", "children": [
    {"name": "Wheel", "components": [
      {"type": "WheelsRotator", "fields": {"car": {"ref": "car"}, "speed": 90}}]}]},
  {"id": "radio", "name": "Radio", "components": [
    {"type": "SoundSource", "fields": {"clip": "sounds/hum.sfx.json"}}]},
  {"id": "glow", "name": "Glow", "components": [{"type": "ParticleSystem"}]},
  {"id": "lamp", "name": "Lamp", "components": [
    {"type": "LightFlicker", "fields": {"lightElement": {"ref": "lamp"}, "lightParticle": {"ref": "glow"}}}]}
]})";

class SceneValidatorTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    // Needs the path of the source tree, because the base SetUp has already made the scratch
    // folder the working directory.
    std::ifstream recipe(std::string(VESPER_SOURCE_DIR) + "/content/sounds/stinger.sfx.json");
    std::stringstream text;
    text << recipe.rdbuf();
    // The base fixture creates only the scenes and prefabs folders, and an ofstream does not
    // create missing ones.
    std::filesystem::create_directories("content/sounds");
    Write("sounds/hum.sfx.json", text.str());
    // The doubled comma is on the second line, which is why the recipe case expects
    // "bad.sfx.json:2:".
    Write("sounds/bad.sfx.json", "{\n  \"duration\": 1,,\n}\n");
  }
};

TEST_F(SceneValidatorTest, BrokenCopiesNameThePlaceTheObjectAndTheNearestName) {
  WriteScene("Good", kScene);
  for (const SceneIssue& i : ValidateScene("content/scenes/Good.json", false)) ADD_FAILURE() << i.Format();

  struct Case {
    const char* label;
    std::string from, to;
    std::string at;  // where the finding points, found in the broken copy
    // The object path and the suggestion must match exactly, while the message need only contain
    // the given fragment.
    std::string object, message, suggestion;
  } cases[] = {
      {"required reference removed", "\"car\": {\"ref\": \"car\"}, ", "", "\"WheelsRotator\"", "Car/Wheel",
       "WheelsRotator: \"car\" is not set", ""},
      {"sound path that does not exist", "sounds/hum.sfx.json", "sounds/gone.sfx.json", "\"sounds/gone.sfx.json\"",
       "Radio", "\"sounds/gone.sfx.json\" does not exist", ""},
      {"broken sound recipe", "sounds/hum.sfx.json", "sounds/bad.sfx.json", "\"sounds/bad.sfx.json\"", "Radio",
       "bad.sfx.json:2:", ""},
      {"misspelt field", "\"speed\": 90", "\"sped\": 90", "\"sped\"", "Car/Wheel", "has no field \"sped\"", "speed"},
      {"misspelt type", "\"SoundSource\"", "\"SoundSorce\"", "\"SoundSorce\"", "Radio",
       "unknown component type \"SoundSorce\"", "SoundSource"},
      {"reference to an object of the wrong type", "\"lightParticle\": {\"ref\": \"glow\"}",
       "\"lightParticle\": {\"ref\": \"radio\"}", "\"radio\"}}", "Lamp", "has no ParticleSystem", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string text = Replace(kScene, c.from, c.to);
    WriteScene("Broken", text);
    std::vector<SceneIssue> issues = ValidateScene("content/scenes/Broken.json", false);
    // One mistake must give one finding, without follow-on errors. The check has to be an ASSERT
    // because issues[0] is read next.
    ASSERT_EQ(issues.size(), 1u) << (issues.empty() ? "" : issues[0].Format() + "\n" + issues.back().Format());
    const SceneIssue& i = issues[0];
    EXPECT_EQ(i.file, "content/scenes/Broken.json");
    // PlaceOf takes the first match, so the last case searches for the reference together with its
    // closing braces: "radio" alone would match the Radio object's id first.
    EXPECT_EQ(std::to_string(i.line) + ":" + std::to_string(i.col), PlaceOf(text, c.at)) << i.Format();
    EXPECT_EQ(i.object, c.object) << i.Format();
    EXPECT_NE(i.message.find(c.message), std::string::npos) << i.Format();
    EXPECT_EQ(i.suggestion, c.suggestion) << i.Format();
  }

  // Everything at once, in reading order (the misspelt sound source takes its path with it).
  std::string all = kScene;
  // Both sound path cases replace the same text, which occurs once, so the second Replace would
  // find nothing and record a failure.
  for (const Case& c : cases)
    if (std::string(c.label) != "broken sound recipe") all = Replace(all, c.from, c.to);
  WriteScene("Broken", all);
  std::vector<SceneIssue> issues = ValidateScene("content/scenes/Broken.json", false);
  // Five edits give four findings: with its type unknown, the sound source's missing path is not
  // reported.
  ASSERT_EQ(issues.size(), 4u);
  // Pairs compare by line and then by column, and the strict order also rules out two findings at
  // one place.
  for (size_t k = 1; k < issues.size(); ++k)
    EXPECT_LT(std::make_pair(issues[k - 1].line, issues[k - 1].col), std::make_pair(issues[k].line, issues[k].col));
}

TEST_F(SceneValidatorTest, RulesRunOnTheCompiledFile) {
  WriteScene("Good", kScene);
  // The report passes an object index but no place, and the expected text accordingly names
  // "Radio" without a line or column.
  RegisterSceneRule("test: every root named", [](SceneRuleContext& ctx) {
    for (size_t k = 0; k < ctx.plan().objects.size(); ++k)
      if (ctx.plan().objects[k].name == "Radio") ctx.Report(nullptr, 0, int(k), "radios are not allowed here");
  });
  std::vector<SceneIssue> issues = ValidateScene("content/scenes/Good.json", false);
  // Relies on a second registration under the same name taking over from the first, so the ban
  // does not reach other tests. It comes before the ASSERT, which would leave the function on
  // failure.
  RegisterSceneRule("test: every root named", [](SceneRuleContext&) {});
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].Format(), "content/scenes/Good.json: \"Radio\": radios are not allowed here");
}

}  // namespace
}  // namespace vesper::scenetest

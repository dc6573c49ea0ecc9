// The item and lock rules of `vesper validate` on broken copies of a small house: a front door
// and its key, a cellar door of level 0, a crate holding the crowbar that opens the music box, the
// cell key hidden in the box that opens the jail door, a second crate and the axe.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/scene/SceneValidator.h"
#include "tests/platform/scene/SceneTestSupport.h"

namespace vesper::scenetest {
namespace {

// A sound house is written as JSON text, each case breaks a copy by replacing a fragment, and the
// validator must then report exactly the listed issues at the right places. The text is assembled
// from smaller pieces, kKey inside kBrass and both inside kHouse, so these constants must keep
// their order. The cases search for literal fragments, so a change to the spacing or field order
// of the house has to be repeated in them.
const std::string kKey = R"({"type": "key", "fields": {"parent": {"ref": "hands"}, "glow": {"ref": "hands"}}})";
// The brass key has its own constant because one case moves its whole text from beside the front
// door to inside it.
const std::string kBrass = R"({"id": "brass", "name": "BrassKey", "components": [)" + kKey + "]}";

// The locks form a chain that can be solved from the loose axe: it breaks CrateA, whose crowbar
// opens the music box, whose cell key opens the jail. The children of Activities are the levels,
// and the cellar door has its key in its own level while the shed key waits in the other.
const std::string kHouse = R"({"objects": [
  {"id": "hands", "name": "Hands"},
  {"name": "ActivityManager", "components": [{"type": "ActivityManager", "fields": {"Activities": {"ref": "activities"}}}]},
  {"id": "activities", "name": "Activities", "children": [
    {"id": "act0", "name": "Activity00", "children": [
      {"id": "cellar", "name": "CellarDoor", "components": [{"type": "MainDoor", "fields": {"MainDoorKey": {"ref": "cellarKey"}}}]},
      {"id": "cellarKey", "name": "CellarKey", "components": [)" +
                           kKey + R"(]}]},
    {"id": "act1", "name": "Activity01", "children": [
      {"id": "shedKey", "name": "ShedKey", "components": [)" +
                           kKey + R"(]}]}]},
  {"id": "front", "name": "FrontDoor", "components": [{"type": "MainDoor", "fields": {"MainDoorKey": {"ref": "brass"}}}]},
  )" + kBrass + R"(,
  {"id": "box", "name": "MusicBox", "components": [{"type": "musicBoxPlayAnim", "fields": {"MainDoorKey": {"ref": "crowbar"}, "key": {"ref": "cell"}}}], "children": [
    {"id": "cell", "name": "CellKey", "active": false, "components": [)" +
                           kKey + R"(]}]},
  {"id": "jail", "name": "JailDoor", "components": [{"type": "MainDoor", "fields": {"MainDoorKey": {"ref": "cell"}}}]},
  {"id": "crate", "name": "CrateA", "components": [{"type": "Crate"}], "children": [
    {"id": "crowbar", "name": "Crowbar", "components": [)" +
                           kKey + R"(]}]},
  {"id": "crateB", "name": "CrateB", "components": [{"type": "Crate"}], "children": [{"name": "Bottle"}]},
  {"id": "axe", "name": "Axe", "tag": "Axe"}
]})";

class ItemRulesTest : public SceneFixture {};

TEST_F(ItemRulesTest, BrokenCopiesOfTheHouseNameTheLockAndWhy) {
  WriteScene("House", kHouse);
  // The unbroken house must give no issue at all; otherwise the exact counts below would mix its
  // own issues with those a case provokes.
  for (const SceneIssue& i : ValidateScene("content/scenes/House.json", false)) ADD_FAILURE() << i.Format();

  // `at` is a fragment that marks where the issue is expected, and it is looked up in the broken
  // text, not in kHouse. For the empty crate, the closing right after the Crate component exists
  // only once the children are gone. `message` needs to be just a part of the reported text.
  struct Finding {
    std::string at, object, message;
  };
  struct Case {
    const char* label;
    std::string from, to;
    std::vector<Finding> findings;  // in reading order
  } cases[] = {
      {"empty crate",
       R"("Crate"}], "children": [{"name": "Bottle"}]})",
       R"("Crate"}]})",
       {{R"("Crate"}]})", "CrateB", "Crate: holds nothing"}}},
      {"music box key shown",
       R"("name": "CellKey", "active": false, )",
       R"("name": "CellKey", )",
       {{"\"musicBoxPlayAnim\"", "MusicBox", "its key \"MusicBox/CellKey\" is shown from the start"}}},
      {"music box hiding something that is no key",
       R"("key": {"ref": "cell"})",
       R"("key": {"ref": "hands"})",
       {{"\"musicBoxPlayAnim\"", "MusicBox", "hides no key: \"Hands\" carries no key component"}}},
      {"key inside its own door",
       "{\"ref\": \"brass\"}}}]},\n  " + kBrass,
       "{\"ref\": \"brass\"}}}], \"children\": [" + kBrass + "]}",
       {{"{\"id\": \"front\"", "FrontDoor", "MainDoor: its key \"FrontDoor/BrassKey\" lies behind this very lock"}}},
      {"key of another level",
       R"("MainDoorKey": {"ref": "cellarKey"})",
       R"("MainDoorKey": {"ref": "shedKey"})",
       {{"{\"id\": \"cellar\"", "Activities/Activity00/CellarDoor",
         "its key \"Activities/Activity01/ShedKey\" belongs to \"Activities/Activity01\", another level than this "
         "lock's \"Activities/Activity00\""}}},
      // The axe behind the jail door: the jail needs the cell key, in the box the crowbar opens, in a
      // crate the axe breaks. Nothing of the chain opens, and the other crate neither.
      {"axe behind the end of the chain",
       R"("MainDoorKey": {"ref": "cell"}}}]},)",
       R"("MainDoorKey": {"ref": "cell"}}}], "children": [{"id": "axe2", "name": "Axe", "tag": "Axe"}]},)",
       {{"{\"id\": \"box\"", "MusicBox",
         "musicBoxPlayAnim: its key \"CrateA/Crowbar\" lies behind \"CrateA\", which cannot be opened before this "
         "lock"},
        {"{\"id\": \"jail\"", "JailDoor", "MainDoor: its key \"MusicBox/CellKey\" lies behind \"MusicBox\""},
        {"{\"id\": \"crate\"", "CrateA", "Crate: its key \"JailDoor/Axe\" lies behind \"JailDoor\""},
        {"{\"id\": \"crateB\"", "CrateB", "Crate: its key \"JailDoor/Axe\" lies behind \"JailDoor\""}}},
  };
  // Each case starts again from kHouse, so the damage of one never reaches the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string text = Replace(kHouse, c.from, c.to);
    // This case needs a second edit: with the loose axe still in place the crates could be broken
    // and nothing would be stuck. The comma before the axe goes with it to keep the JSON valid.
    // The case is picked by its label, so renaming the label means changing it here too.
    if (std::string(c.label) == "axe behind the end of the chain")
      text = Replace(text, ",\n  {\"id\": \"axe\", \"name\": \"Axe\", \"tag\": \"Axe\"}", "");
    WriteScene("Broken", text);
    std::vector<SceneIssue> issues = ValidateScene("content/scenes/Broken.json", false);
    // The count is asserted, not just expected, because the loop below uses the issue index to
    // read the findings. A mismatch ends the whole test and prints the first and last issue.
    ASSERT_EQ(issues.size(), c.findings.size())
        << (issues.empty() ? "" : issues[0].Format() + "\n" + issues.back().Format());
    // Pairing by index checks the order as well: the axe case expects MusicBox, JailDoor, CrateA
    // and CrateB, as they stand in the text, although the player would have to break CrateA before
    // opening the box.
    for (size_t k = 0; k < issues.size(); ++k) {
      const SceneIssue& i = issues[k];
      const Finding& f = c.findings[k];
      EXPECT_EQ(i.file, "content/scenes/Broken.json");
      // Line and column are worked out from the fragment, so moving lines in the house needs no
      // new numbers here.
      EXPECT_EQ(std::to_string(i.line) + ":" + std::to_string(i.col), PlaceOf(text, f.at)) << i.Format();
      EXPECT_EQ(i.object, f.object) << i.Format();
      EXPECT_NE(i.message.find(f.message), std::string::npos) << i.Format();
    }
  }
}

}  // namespace
}  // namespace vesper::scenetest

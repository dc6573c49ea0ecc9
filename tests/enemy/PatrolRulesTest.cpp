// The patrol rule of `vesper validate` on broken copies of a two-level scene: the nun's loop of two
// waypoints and a group of two for each level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/SceneValidator.h"
#include "tests/platform/scene/SceneTestSupport.h"

namespace vesper::scenetest {
namespace {

// Feeds scene text to ValidateScene and checks which findings come back. Two scenes serve as sound
// bases, and each must pass without a finding before it is broken. A table of cases then swaps one
// piece of text, writes the result as the scene "Broken" and compares the finding's object and
// message, and in the first test its file and place too. The length of "waypoints" sets how many
// children of a group she walks, which is why its entries can stay null here.
const std::string kLevels = R"({"objects": [
  {"name": "ActivityManager", "components": [{"type": "ActivityManager", "fields": {"Activities": {"ref": "activities"}}}]},
  {"id": "activities", "name": "Activities", "children": [{"name": "Activity00"}, {"name": "Activity01"}]},
  {"id": "nun", "name": "Nun", "components": [{"type": "EnemySightNew", "fields": {
    "PlayerLookAt": {"ref": "look"}, "waypoints": [null, null], "butcherSpawnPoints": [{"ref": "g0"}, {"ref": "g1"}]}}],
   "children": [{"id": "look", "name": "LookAt"}]},
  {"name": "Waypoints", "children": [
    {"id": "g0", "name": "Group00", "children": [{"name": "W0"}, {"name": "W1"}]},
    {"id": "g1", "name": "Group01", "children": [{"name": "W0"}, {"name": "W1"}]}]}
]})";

class PatrolRulesTest : public SceneFixture {};

// Each row damages one thing, so a finding can have only one cause. In the first row Group01 loses
// W1, which leaves 1 child against a "waypoints" list of 2.
TEST_F(PatrolRulesTest, BrokenCopiesNameTheGroupOrTheNun) {
  WriteScene("Levels", kLevels);
  // The unbroken scene must give nothing, or the single finding expected of each broken copy would
  // prove little. Printing every finding shows at once what the base scene got wrong.
  for (const SceneIssue& i : ValidateScene("content/scenes/Levels.json", false)) ADD_FAILURE() << i.Format();

  struct Case {
    const char* label;
    std::string from, to;
    // `at` is text from the broken copy, and the finding must carry the line and column where it
    // stands. When the waypoints list is cut out there is no field left to point at, so that row
    // expects the component's type string instead.
    std::string at, object, message;  // "" message: no finding
  } cases[] = {
      {"short group", R"("Group01", "children": [{"name": "W0"}, {"name": "W1"}])",
       R"("Group01", "children": [{"name": "W0"}])", "{\"id\": \"g1\"", "Waypoints/Group01",
       "waypoint group 1 of \"Nun\" has 1 waypoint for her patrol of 2"},
      {"group not set", R"({"ref": "g1"}])", "null]", "[{\"ref\": \"g0\"}, null]", "Nun",
       "EnemySightNew: waypoint group 1 is not set"},
      {"fewer groups than levels", R"([{"ref": "g0"}, {"ref": "g1"}])", R"([{"ref": "g0"}])", "[{\"ref\": \"g0\"}]",
       "Nun", "\"butcherSpawnPoints\" has 1 waypoint group for 2 activities"},
      {"empty loop", R"("waypoints": [null, null], )", "", "\"EnemySightNew\"", "Nun", "\"waypoints\" is empty"},
      {"a nun that does not patrol", R"("waypoints": [null, null], )", R"("CanControl": false, )", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string text = Replace(kLevels, c.from, c.to);
    WriteScene("Broken", text);
    std::vector<SceneIssue> issues = ValidateScene("content/scenes/Broken.json", false);
    // The row without a message drops the waypoints but also sets "CanControl" to false, and then
    // an empty loop is no longer a finding.
    if (c.message.empty()) {
      for (const SceneIssue& i : issues) ADD_FAILURE() << i.Format();
      continue;
    }
    // Stops here on a wrong count, since issues[0] is read next. The text shows the first and last
    // finding, and the empty check keeps it from reading a list that has none.
    ASSERT_EQ(issues.size(), 1u) << (issues.empty() ? "" : issues[0].Format() + "\n" + issues.back().Format());
    const SceneIssue& i = issues[0];
    EXPECT_EQ(i.file, "content/scenes/Broken.json");
    // The place is worked out from the broken text, not from kLevels, because the swap moves
    // whatever follows it.
    EXPECT_EQ(std::to_string(i.line) + ":" + std::to_string(i.col), PlaceOf(text, c.at)) << i.Format();
    EXPECT_EQ(i.object, c.object) << i.Format();
    EXPECT_NE(i.message.find(c.message), std::string::npos) << i.Format();
  }
}

// The same level on a floor with a table: a waypoint must stand where her agent can stand.
const std::string kFloor = R"({"objects": [
  {"name": "ActivityManager", "components": [{"type": "ActivityManager", "fields": {"Activities": {"ref": "activities"}}}]},
  {"id": "activities", "name": "Activities", "children": [{"name": "Activity00"}]},
  {"name": "Floor", "position": [0, -0.1, 0], "scale": [12, 0.2, 12], "components": [{"type": "BoxCollider"}, {"type": "NavigationStatic"}]},
  {"name": "Table", "position": [2, 0.38, 2], "scale": [2.2, 0.76, 1], "components": [{"type": "BoxCollider"}, {"type": "NavigationStatic", "fields": {"walkable": false}}]},
  {"id": "nun", "name": "Nun", "components": [{"type": "EnemySightNew", "fields": {
    "PlayerLookAt": {"ref": "look"}, "waypoints": [null, null], "butcherSpawnPoints": [{"ref": "g0"}]}}],
   "children": [{"id": "look", "name": "LookAt"}]},
  {"name": "Waypoints", "children": [
    {"id": "g0", "name": "Group00", "children": [{"name": "W0", "position": [2, 0, 3.2]}, {"name": "W1", "position": [-3, 0, -3]},
     {"name": "Spare", "position": [40, 0, 0]}]}]}
]})";

class WaypointPlaceTest : public FreshBakeFixture {};

// Only the waypoints she walks are held to the floor: the group's spare third child lies far
// off the mesh and is never reported.
TEST_F(WaypointPlaceTest, AWaypointStandsOnTheFloorBesideTheFurniture) {
  // W0 at z 3.2 passes because the table, 1 deep around z 2, ends at 2.5 and leaves 0.7 between
  // them.
  WriteScene("Floor", kFloor);
  for (const SceneIssue& i : ValidateScene("content/scenes/Floor.json", false)) ADD_FAILURE() << i.Format();

  struct Case {
    const char* label;
    // `to` is W0's new position. The table covers x 0.9 to 3.1 and z 1.5 to 2.5, so (1, 2.4) is
    // only 0.1 inside two of its edges, while x 20 is far past the floor's edge at 6.
    std::string to, object, message;
  } cases[] = {
      // The table's middle, and a corner just inside its edge: both hidden from the mesh.
      {"in the table", R"("W0", "position": [2, 0, 2])", "Waypoints/Group00/W0", "stands inside \"Table\""},
      {"inside its edge", R"("W0", "position": [1, 0, 2.4])", "Waypoints/Group00/W0", "stands inside \"Table\""},
      {"off the floor", R"("W0", "position": [20, 0, 3.2])", "Waypoints/Group00/W0", "off the navigation mesh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Only W0 moves. W1 stays on open floor at (-3, -3), so exactly one finding is due.
    WriteScene("Broken", Replace(kFloor, R"("W0", "position": [2, 0, 3.2])", c.to));
    std::vector<SceneIssue> issues = ValidateScene("content/scenes/Broken.json", false);
    ASSERT_EQ(issues.size(), 1u) << (issues.empty() ? "" : issues[0].Format() + "\n" + issues.back().Format());
    // The finding names the waypoint itself, not its group or the nun.
    EXPECT_EQ(issues[0].object, c.object) << issues[0].Format();
    EXPECT_NE(issues[0].message.find(c.message), std::string::npos) << issues[0].Format();
  }
}

}  // namespace
}  // namespace vesper::scenetest

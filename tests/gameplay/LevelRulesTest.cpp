// The level rules of `vesper validate` on broken copies of a small level scene: a floor with a
// table and a floor island out of reach, twenty activities with goal volumes and twenty trails
// of three dots. Each broken copy must give its own finding, at its place, on its object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/SceneValidator.h"
#include "tests/platform/scene/SceneTestSupport.h"

namespace vesper::scenetest {
namespace {

// Builds a complete scene as JSON text, breaks it by swapping one fragment or asking for fewer
// activities or trails, and checks what the validator reports. The text goes from LevelScene
// through Validate, which writes it under a scene name and reads the findings back. Findings on an
// unbroken scene serve as the baseline, so each check looks only at what the change added. The
// fragments are matched as literal text, so the builder's spacing and line breaks are tied to the
// cases that search it.
std::string Two(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

// The two counts are independent, so LevelScene(19, 20) breaks only the activity count. The pieces
// are joined as strings rather than through a JSON writer, which keeps each fragment the cases
// look for exactly predictable.
std::string LevelScene(int activities = 20, int trails = 20) {
  std::string trailRefs, acts, trailObjects;
  // These references and the trail objects further down use the same count and the same "trail" +
  // i ids, so no reference is left without its object when a test asks for fewer trails.
  for (int i = 0; i < trails; ++i)
    trailRefs += std::string(i ? ", " : "") + "{\"ref\": \"trail" + std::to_string(i) + "\"}";
  // Ids carry the bare number and names the two-digit one: index 7 gives "act7" and "Activity07".
  // The goal box is 2 wide and 2.4 high with its centre at 1.2, so at [-4, 0, 4] it stands on the
  // floor, covering x -5 to -3 and z 3 to 5.
  for (int i = 0; i < activities; ++i)
    acts += std::string(i ? ",\n" : "") + "    {\"id\": \"act" + std::to_string(i) + "\", \"name\": \"Activity" +
            Two(i) +
            "\", \"active\": false, \"components\": [{\"type\": \"Activity\"}], \"children\": [\n"
            "      {\"id\": \"goal" +
            std::to_string(i) + "\", \"name\": \"Goal" + Two(i) +
            "\", \"position\": [-4, 0, 4], \"components\": [\n"
            "        {\"type\": \"BoxCollider\", \"fields\": {\"isTrigger\": true, \"center\": [0, 1.2, 0], \"size\": "
            "[2, 2.4, 2]}},\n"
            "        {\"type\": \"TaskCompletionEvents\", \"fields\": {\"TargetObject\": {\"ref\": \"player\"}}}]}]}";
  for (int i = 0; i < trails; ++i) {
    // NextRound 2 against three dots passes. Switching off one dot leaves 2 against 2, which one
    // of the cases expects to be reported.
    trailObjects += std::string(i ? ",\n" : "") + "    {\"id\": \"trail" + std::to_string(i) + "\", \"name\": \"Trail" +
                    Two(i) +
                    "\", \"active\": false, \"components\": [{\"type\": \"Trail\", \"fields\": {\"NextRound\": 2}}], "
                    "\"children\": [";
    // The dots lie at z = d - 3, that is -3, -2 and -1, at a height of 0.03. The cases that move a
    // dot spell out these positions, so changing the formula means changing them too.
    for (int d = 0; d < 3; ++d)
      trailObjects += std::string(d ? ", " : "") + "\n      {\"id\": \"t" + std::to_string(i) + "d" +
                      std::to_string(d) + "\", \"name\": \"Dot0" + std::to_string(d) + "\", \"position\": [0, 0.03, " +
                      std::to_string(d - 3) + "], \"components\": [{\"type\": \"SpriteRenderer\"}]}";
    trailObjects += "]}";
  }
  // The sizes decide the geometry cases. The floor is 0.2 thick around y -0.1, so its top is at 0,
  // and it reaches 6 to each side: a dot at x 9 is past its edge, and one at y 0.5 floats 0.50.
  // The island covers x 28 to 32, with a wide gap between it and the player's floor. The table
  // covers x 1.4 to 2.6 and z 1.6 to 2.4, so a dot at [2.3, 0.03, 2] is inside it.
  return "{\"objects\": [\n"
         "  {\"id\": \"gm\", \"name\": \"GameManager\", \"components\": [{\"type\": \"GameManager\", \"fields\": {\n"
         "    \"Player\": {\"ref\": \"player\"}, \"Trails\": [" +
         trailRefs +
         "]}}]},\n"
         "  {\"name\": \"ActivityManager\", \"components\": [{\"type\": \"ActivityManager\", \"fields\": "
         "{\"Activities\": {\"ref\": \"activities\"}}}]},\n"
         "  {\"id\": \"player\", \"name\": \"Player\", \"position\": [0, 0, -4]},\n"
         "  {\"name\": \"Floor\", \"position\": [0, -0.1, 0], \"scale\": [12, 0.2, 12], \"components\": [{\"type\": "
         "\"BoxCollider\"}, {\"type\": \"NavigationStatic\"}]},\n"
         "  {\"name\": \"Island\", \"position\": [30, -0.1, 0], \"scale\": [4, 0.2, 4], \"components\": [{\"type\": "
         "\"BoxCollider\"}, {\"type\": \"NavigationStatic\"}]},\n"
         "  {\"name\": \"Table\", \"position\": [2, 0.38, 2], \"scale\": [1.2, 0.76, 0.8], \"components\": [{\"type\": "
         "\"BoxCollider\"}, {\"type\": \"NavigationStatic\", \"fields\": {\"walkable\": false}}]},\n"
         "  {\"id\": \"activities\", \"name\": \"Activities\", \"children\": [\n" +
         acts +
         "]},\n"
         "  {\"name\": \"Trails\", \"children\": [\n" +
         trailObjects +
         "]}\n"
         "]}\n";
}

class LevelRulesTest : public FreshBakeFixture {
 protected:
  // The name matters as well as the text, because the rule on counts depends on it. Writing the
  // same name again replaces the earlier copy, so a baseline has to be taken before the next call.
  std::vector<SceneIssue> Validate(const std::string& name, const std::string& text) {
    WriteScene(name, text);
    return ValidateScene("content/scenes/" + name + ".json", false);
  }
};

TEST_F(LevelRulesTest, BrokenCopiesOfTheLevelGiveOneFindingEach) {
  const std::string good = LevelScene();
  const std::vector<SceneIssue> base = Validate("GamePlay", good);
  // The fixture leaves GameManager's other references unset; the built-in check says so, and no
  // level rule may find anything.
  for (const SceneIssue& i : base) EXPECT_NE(i.message.find("is not set"), std::string::npos) << i.Format();

  // Search text keeps its closing quote so that "act7" can't match "act17". Where the faulty value
  // repeats in every trail, as NextRound does, the text runs on to the first dot's id to pick out
  // one trail.
  struct Case {
    const char* label;
    std::string text;
    std::string at;  // where the finding points, in the broken copy ("" : the file itself)
    // The object is the path of names from the root, joined by slashes; the message is just a
    // telling part of the full one.
    std::string object, message;
  } cases[] = {
      {"nineteen activities", LevelScene(19, 20), "{\"id\": \"activities\"", "Activities",
       "holds 19 activities; the level scene needs 20"},
      {"nineteen trails", LevelScene(20, 19), "[{\"ref\": \"trail0\"}", "GameManager", "\"Trails\" has 19 trails"},
      {"activity misnamed", Replace(good, "\"Activity07\"", "\"Activity7\""), "{\"id\": \"act7\"",
       "Activities/Activity7", "is named \"Activity7\"; playtests and bindings know it as \"Activity07\""},
      {"activity without a goal",
       Replace(
           good,
           ",\n        {\"type\": \"TaskCompletionEvents\", \"fields\": {\"TargetObject\": {\"ref\": \"player\"}}}]}]}",
           "]}]}"),
       "{\"id\": \"act0\"", "Activities/Activity00", "has no goal volume"},
      {"trail as long as its NextRound", Replace(good, "\"id\": \"t5d2\"", "\"id\": \"t5d2\", \"active\": false"),
       "2}}], \"children\": [\n      {\"id\": \"t5d0\"", "Trails/Trail05",
       "the trail has 2 sprites but \"NextRound\" is 2"},
      {"NextRound of zero",
       Replace(good, "\"NextRound\": 2}}], \"children\": [\n      {\"id\": \"t3d0\"",
               "\"NextRound\": 0}}], \"children\": [\n      {\"id\": \"t3d0\""),
       "0}}], \"children\": [\n      {\"id\": \"t3d0\"", "Trails/Trail03", "\"NextRound\" is 0; it must be 1 or more"},
      {"dot floating",
       Replace(good, "\"t2d1\", \"name\": \"Dot01\", \"position\": [0, 0.03, -2]",
               "\"t2d1\", \"name\": \"Dot01\", \"position\": [0, 0.5, -2]"),
       "[0, 0.5, -2]", "Trails/Trail02/Dot01", "floats 0.50 m above the floor"},
      {"dot beyond the floor",
       Replace(good, "\"t9d0\", \"name\": \"Dot00\", \"position\": [0, 0.03, -3]",
               "\"t9d0\", \"name\": \"Dot00\", \"position\": [9, 0.03, -3]"),
       "[9, 0.03, -3]", "Trails/Trail09/Dot00", "has no floor under it"},
      {"dot under the table",
       Replace(good, "\"t11d2\", \"name\": \"Dot02\", \"position\": [0, 0.03, -1]",
               "\"t11d2\", \"name\": \"Dot02\", \"position\": [2.3, 0.03, 2]"),
       "[2.3, 0.03, 2]", "Trails/Trail11/Dot02", "lies inside \"Table\"; lead the trail round it"},
      {"goal on the island",
       Replace(good, "\"Goal04\", \"position\": [-4, 0, 4]", "\"Goal04\", \"position\": [30, 0, 0]"),
       "{\"id\": \"goal4\"", "Activities/Activity04/Goal04", "cannot be reached on the navigation mesh"},
      {"goal off the mesh",
       Replace(good, "\"Goal13\", \"position\": [-4, 0, 4]", "\"Goal13\", \"position\": [0, 0, 40]"),
       "{\"id\": \"goal13\"", "Activities/Activity13/Goal13", "has no navigation mesh inside it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<SceneIssue> issues = NewFindings(base, Validate("GamePlay", c.text));
    // The checks below read issues[0], so this has to stop the test when the list is empty. It
    // also skips the remaining cases; on a surplus the first and last findings are printed.
    ASSERT_EQ(issues.size(), 1u) << (issues.empty() ? "" : issues[0].Format() + "\n" + issues.back().Format());
    const SceneIssue& i = issues[0];
    EXPECT_EQ(i.file, "content/scenes/GamePlay.json");
    // The place is looked up in the broken text, since fragments such as "[0, 0.5, -2]" don't
    // exist in the good one.
    EXPECT_EQ(std::to_string(i.line) + ":" + std::to_string(i.col), PlaceOf(c.text, c.at)) << i.Format();
    EXPECT_EQ(i.object, c.object) << i.Format();
    EXPECT_NE(i.message.find(c.message), std::string::npos) << i.Format();
  }
}

TEST_F(LevelRulesTest, OnlyTheLevelSceneNeedsTwentyOfEach) {
  // A rig scene with three activities and trails is fine; the same file named GamePlay is not.
  const std::string rig = LevelScene(3, 3);
  const std::vector<SceneIssue> asRig = Validate("Rig", rig);
  for (const SceneIssue& i : asRig) EXPECT_NE(i.message.find("is not set"), std::string::npos) << i.Format();
  // Both runs use the same text, so the scene name alone accounts for the new findings.
  std::vector<SceneIssue> asLevel = NewFindings(asRig, Validate("GamePlay", rig));
  ASSERT_EQ(asLevel.size(), 2u);
  // The trails finding is expected first; GameManager, which holds the list, also stands before
  // Activities in the scene text.
  EXPECT_NE(asLevel[0].message.find("\"Trails\" has 3 trails"), std::string::npos) << asLevel[0].Format();
  EXPECT_NE(asLevel[1].message.find("holds 3 activities"), std::string::npos) << asLevel[1].Format();
}

}  // namespace
}  // namespace vesper::scenetest

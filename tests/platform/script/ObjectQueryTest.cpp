// Resolving OBJECT arguments: names, paths, @Component forms, and what they say when they miss.
#include <gtest/gtest.h>

#include "ScriptFixture.h"

using namespace vesper;
using scripttest::LoudProbe;
using scripttest::Probe;

// Resolves query strings against small worlds and compares the object found, or the exact error
// text when there is none. Names and paths are searched depth first: "Room" gives the first root,
// while "Room/Shelf/Book" has to move on to the second. The "@" forms count matching components in
// the same order and can then follow a reference field or a list entry. Both tests register the
// component types first, since these forms look up types and fields by name.
TEST(ObjectQueryTest, ResolvesEveryFormInDepthFirstOrderShownOrHidden) {
  scripttest::RegisterTestTypes();
  World w;
  // Two roots named "Room": the path form must search past the first one.
  SceneObject& room1 = w.CreateObject("Room");
  SceneObject& chair = w.CreateObject("Chair", &room1.transform());
  SceneObject& room2 = w.CreateObject("Room");
  SceneObject& shelf = w.CreateObject("Shelf", &room2.transform());
  SceneObject& book = w.CreateObject("Book", &shelf.transform());
  // Created after Book but placed under the first Room, so tree order (Chair, Box, Book) differs
  // from creation order and "@Probe#1" tells them apart.
  SceneObject& hiddenBox = w.CreateObject("Box", &room1.transform());
  hiddenBox.SetActive(false);
  auto& first = chair.AddComponent<Probe>();
  hiddenBox.AddComponent<LoudProbe>();  // a subtype counts as a Probe, even hidden
  auto& third = book.AddComponent<Probe>();
  first.target = book.ref();
  first.targets = {shelf.ref(), room2.ref()};
  third.target = hiddenBox.ref();

  struct Case {
    std::string query;
    SceneObject* want;
  };
  const std::vector<Case> cases = {
      {"Chair", &chair},
      {"Room", &room1},
      {"Room/Shelf/Book", &book},
      {"Room/Chair", &chair},
      {"@Probe", &chair},
      {"@Probe#1", &hiddenBox},
      {"@Probe#2", &book},
      {"@LoudProbe", &hiddenBox},
      {"@Probe.target", &book},
      {"@Probe#2.target", &hiddenBox},
      {"@Probe.targets[1]", &room2},
      {"@Probe.targets[0]", &shelf},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(ResolveObjectQuery(w, c.query, &error), c.want) << c.query << ": " << error;
  }
}

TEST(ObjectQueryTest, MissesExplainThemselves) {
  scripttest::RegisterTestTypes();
  World w;
  SceneObject& a = w.CreateObject("A");
  auto& p = a.AddComponent<Probe>();
  // With one Probe and one list entry, "#3" and "[4]" are out of range, while target is left unset
  // for the "is none" case.
  p.targets = {a.ref()};
  struct Case {
    std::string query;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"", "empty object name"},
      {"Nobody", "no object named \"Nobody\""},
      {"A/B", "no object at \"A/B\""},
      {"@Ghost", "no component type \"Ghost\""},
      {"@LoudProbe", "no LoudProbe in the scene"},
      {"@Probe#3", "only 1 Probe in the scene"},
      {"@Probe#x", "bad index in \"@Probe#x\""},
      {"@Probe.target", "Probe.target is none"},
      {"@Probe.count", "Probe.count is not an object reference"},
      {"@Probe.missing", "Probe has no field \"missing\""},
      {"@Probe.targets[4]", "Probe.targets has 1 entries, no [4]"},
      {"@Probe.targets[", "bad index in \"@Probe.targets[\""},
      {"@Probe.count[0]", "Probe.count is not a list"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(ResolveObjectQuery(w, c.query, &error), nullptr) << c.query;
    EXPECT_EQ(error, c.error) << c.query;
  }
}

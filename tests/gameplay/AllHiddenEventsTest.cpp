// A list waiting on objects that are switched off: it fires once, when the last of them goes,
// and never for a list with an unset entry.
#include <gtest/gtest.h>

#include "EventsFixture.h"
#include "gameplay/AllHiddenEvents.h"

using namespace vesper;
using namespace vesper::test;

namespace {

using AllHiddenEventsTest = EventsTest;

TEST_F(AllHiddenEventsTest, FiresOnceWhenTheLastWatchedObjectIsHidden) {
  SceneObject& a = world.CreateObject("BoardA");
  SceneObject& b = world.CreateObject("BoardB");
  auto& watch = world.CreateObject("Watch").AddComponent<AllHiddenEvents>();
  watch.watched = {a.ref(), b.ref()};
  watch.OnAllHidden.AddPersistentCall(Hit("gone"));
  Frames(2);
  a.SetActive(false);
  Frames(2);
  EXPECT_TRUE(calls.empty()) << "one board still stands";
  b.SetActive(false);
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"gone"}));
  // Shown and hidden again, or left hidden, it does not fire a second time.
  b.SetActive(true);
  Frames(1);
  b.SetActive(false);
  Frames(3);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(AllHiddenEventsTest, AnUnsetEntryOrAHiddenParentDecides) {
  SceneObject& room = world.CreateObject("Room");
  SceneObject& wall = world.CreateObject("Wall", &room.transform());
  auto& unset = world.CreateObject("Unset").AddComponent<AllHiddenEvents>();
  unset.watched = {wall.ref(), ObjectRef{}};
  unset.OnAllHidden.AddPersistentCall(Hit("unset"));
  auto& parent = world.CreateObject("Parent").AddComponent<AllHiddenEvents>();
  parent.watched = {wall.ref()};
  parent.OnAllHidden.AddPersistentCall(Hit("parent"));
  room.SetActive(false);  // the wall itself stays switched on, but is no longer in the scene
  Frames(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"parent"}));
}

}  // namespace

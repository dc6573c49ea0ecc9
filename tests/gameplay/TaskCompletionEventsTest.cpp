// The one-object completion volume and its delayed win.
#include <gtest/gtest.h>

#include "EventsFixture.h"
#include "gameplay/TaskCompletionEvents.h"
#include "progress/PlayerPrefsManager.h"

using namespace vesper;
using namespace vesper::test;

namespace {

using TaskCompletionEventsTest = EventsTest;

// Moves tagged objects in and out of a TaskCompletionEvents volume, then times the win it
// triggers. The fixture's `calls` list holds the events in the order they ran, so clearing it
// separates one phase from the next. The timed half reads its result from `gm->winPanel` instead,
// stepping simulated seconds past the due moment.
TEST_F(TaskCompletionEventsTest, CompletionVolumeFiresOnlyForItsTarget) {
  SceneObject& volume = Volume("Altar");
  auto& task = volume.AddComponent<TaskCompletionEvents>();
  task.OnThrowEvent.AddPersistentCall(Hit("book in"));
  task.onExitEvent.AddPersistentCall(Hit("book out"));
  SceneObject& book = Mover("Book");
  SceneObject& stone = Mover("Stone");
  task.TargetObject = book.ref();
  Frames(1);

  Enter(stone);
  EXPECT_EQ(task.CurrentObject, stone.ref());
  Leave(stone);
  EXPECT_TRUE(calls.empty());

  Enter(book);
  EXPECT_EQ(calls, std::vector<std::string>{"book in"});
  Leave(book);
  EXPECT_EQ(calls, (std::vector<std::string>{"book in", "book out"}));
  // Leaving does not reset CurrentObject; it keeps naming the last object that entered.
  EXPECT_EQ(task.CurrentObject, book.ref());

  // Without a target the volume only keeps track of who passed.
  calls.clear();
  task.TargetObject = nullptr;
  Enter(book);
  Leave(book);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(task.CurrentObject, book.ref());
}

TEST_F(TaskCompletionEventsTest, CompletionVolumeWinsAfterWholeSecondsWithoutActivityOnComplete) {
  PlayerPrefsManager::CurrentActivity(2);
  ActivityManager& m = BuildActivities(0);
  m.Init();
  auto& task = Volume("Goal").AddComponent<TaskCompletionEvents>();
  Frames(1);
  calls.clear();
  task.ActivityComplete(3);
  // The 3 second wait is bracketed: hidden at 2.95 s, shown at 3.05 s.
  Seconds(2.95);
  EXPECT_FALSE(gm->winPanel->activeSelf());
  Seconds(0.1);
  EXPECT_TRUE(gm->winPanel->activeSelf());
  EXPECT_TRUE(calls.empty());

  // A hidden volume loses its pending win.
  gm->winPanel->SetActive(false);
  task.ActivityComplete(1);
  task.object().SetActive(false);
  // Two seconds run well past the 1 second wait, so a panel still hidden means the win was
  // dropped, not merely late.
  Seconds(2);
  EXPECT_FALSE(gm->winPanel->activeSelf());
}

}  // namespace

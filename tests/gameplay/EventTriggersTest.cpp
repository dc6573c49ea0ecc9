// Lists fired by an object's lifecycle: each time it is shown, and once on its first frame.
#include <gtest/gtest.h>

#include "EventsFixture.h"
#include "gameplay/EventTriggers.h"

using namespace vesper;
using namespace vesper::test;

namespace {

using EventTriggersTest = EventsTest;

TEST_F(EventTriggersTest, EnableListFiresOnEveryShowingStartListOnce) {
  SceneObject& panel = *Hidden("Panel");
  auto& hooks = panel.AddComponent<EventTriggers>();
  hooks.OnEnableEvent.AddPersistentCall(Hit("enabled"));
  hooks.OnStartEvent.AddPersistentCall(Hit("started"));
  Frames(1);
  EXPECT_TRUE(calls.empty());

  panel.SetActive(true);
  Frames(1);
  panel.SetActive(false);
  panel.SetActive(true);
  Frames(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"enabled", "started", "enabled"}));
}

}  // namespace

// The shared action button: each taker replaces the previous one's callbacks, a press is good
// for one use, and callbacks bound on the button itself are never dropped.
#include <gtest/gtest.h>

#include "EventsFixture.h"
#include "gameplay/ButtonEventsAssign.h"
#include "gameplay/ConditionalTriggerEvents.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class ButtonEventsAssignTest : public EventsTest {
 protected:
  ButtonEventsAssign& Taker(const std::string& name) {
    auto& b = world.CreateObject(name).AddComponent<ButtonEventsAssign>();
    b.OnButtonClick.AddPersistentCall(Hit(name + " click"));
    return b;
  }
  Button& action() const { return *gm->actionBtn; }
};

TEST_F(ButtonEventsAssignTest, ButtonCarriesOnlyTheLastAssignmentForOnePress) {
  action().onClick.AddPersistentCall(Hit("bound"));
  ButtonEventsAssign& first = Taker("Drawer");
  ButtonEventsAssign& second = Taker("Lever");
  auto& conditions = world.CreateObject("LeverConditions").AddComponent<ConditionalTriggerEvents>();
  conditions.OnTriggerEvent.AddPersistentCall(Hit("Lever guided"));
  second.AddConditionalEvent(&conditions);
  // Whatever was configured, the first frame hands each taker the shared button.
  SceneObject& other = world.CreateObject("OtherButton");
  first.Button = &other.AddComponent<Button>();
  Frames(1);
  EXPECT_EQ(first.Button.Get(), &action());

  gm->TaskCompleted = true;
  first.AssignEvents();
  second.AssignEvents();
  EXPECT_TRUE(action().object().activeSelf());
  action().Press();
  EXPECT_EQ(calls, (std::vector<std::string>{"bound", "Lever click", "Lever guided"}));
  EXPECT_FALSE(action().object().activeSelf());

  // Hidden, the button takes no more presses; assigned again, it runs once more, and with the
  // guidance flag off only the plain list.
  calls.clear();
  action().Press();
  EXPECT_TRUE(calls.empty());
  gm->TaskCompleted = false;
  second.AssignEvents();
  second.AssignEvents();  // re-assigning does not stack
  action().Press();
  EXPECT_EQ(calls, (std::vector<std::string>{"bound", "Lever click"}));

  // Without its conditional list the taker fires only its own.
  calls.clear();
  gm->TaskCompleted = true;
  second.RemoveConditionalEvent();
  second.AssignEvents();
  action().Press();
  EXPECT_EQ(calls, (std::vector<std::string>{"bound", "Lever click"}));
}

TEST_F(ButtonEventsAssignTest, WithoutAButtonAssigningLogsAndChangesNothing) {
  ButtonEventsAssign& taker = Taker("Drawer");
  Button& shared = action();
  gm->actionBtn = nullptr;  // the scene forgot the shared button
  Frames(1);
  taker.AssignEvents();
  bool logged = false;
  for (const LogLine& l : Log::Lines())
    if (l.text == "Button Not Assigned") logged = l.level == LogLevel::Error;
  EXPECT_TRUE(logged);
  EXPECT_FALSE(shared.object().activeSelf());
  EXPECT_EQ(shared.onClick.listenerCount(), 0u);
}

}  // namespace

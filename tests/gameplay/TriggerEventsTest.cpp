// Trigger volumes that fire for listed tags, the conditional lists that follow the guidance flag,
// and the shared action button going away whenever anything leaves.
#include <gtest/gtest.h>

#include "EventsFixture.h"
#include "gameplay/ConditionalTriggerEvents.h"
#include "gameplay/TriggerEvents.h"

using namespace vesper;
using namespace vesper::test;

namespace {

// Sends tagged movers through one TriggerEvents volume and compares the recorded calls with the
// expected order. Zone wires four distinct labels, two plain and two conditional, so a wrong list
// or a wrong order shows up in `calls`. `gm->TaskCompleted` is the guidance flag that decides
// whether the conditional labels appear, and it has to be set before the mover enters. Leaving is
// also checked against the shared action button.
class TriggerEventsTest : public EventsTest {
 protected:
  // A volume listening for `tags`, with conditional lists on enter and exit.
  TriggerEvents& Zone(std::vector<std::string> tags) {
    SceneObject& v = Volume("Zone");
    auto& zone = v.AddComponent<TriggerEvents>();
    zone.TriggerTags = std::move(tags);
    zone.OnTriggerEnterEvent.AddPersistentCall(Hit("enter"));
    zone.OnTriggerExitEvent.AddPersistentCall(Hit("exit"));
    // Each conditional list sits on an object of its own and is handed to the zone by pointer, so
    // both objects must stay in the world while the zone may fire.
    auto& onEnter = world.CreateObject("EnterConditions").AddComponent<ConditionalTriggerEvents>();
    onEnter.OnTriggerEvent.AddPersistentCall(Hit("guided enter"));
    auto& onExit = world.CreateObject("ExitConditions").AddComponent<ConditionalTriggerEvents>();
    onExit.OnTriggerEvent.AddPersistentCall(Hit("guided exit"));
    zone.AddOnEnterConditionalEvent(&onEnter);
    zone.AddOnExitConditionalEvent(&onExit);
    return zone;
  }
};

TEST_F(TriggerEventsTest, ListedTagsFireInOrderAndConditionalListsFollowTheGuidanceFlag) {
  Zone({"Player", "Nun"});
  struct Case {
    const char* tag;
    bool guidance;
    std::vector<std::string> enter, exit;
  };
  const Case cases[] = {
      {"Player", true, {"enter", "guided enter"}, {"exit", "guided exit"}},
      {"Player", false, {"enter"}, {"exit"}},
      {"Nun", true, {"enter", "guided enter"}, {"exit", "guided exit"}},
      {"Untagged", true, {}, {}},
      {"Axe", true, {}, {}},
  };
  // Numbering gives each row a mover with its own name and tag, while the zone is shared by the
  // whole table.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + (c.guidance ? ", guided" : ", unguided"));
    SceneObject& m = Mover("Mover" + std::to_string(n++), c.tag);
    gm->TaskCompleted = c.guidance;
    calls.clear();
    Enter(m);
    EXPECT_EQ(calls, c.enter);
    // Whatever leaves, counted or not, takes the shared action button away.
    gm->actionBtn->object().SetActive(true);
    // Cleared again so that the exit calls are compared without the enter calls before them.
    calls.clear();
    Leave(m);
    EXPECT_EQ(calls, c.exit);
    EXPECT_FALSE(gm->actionBtn->object().activeSelf());
  }
}

TEST_F(TriggerEventsTest, EmptyTagListCountsNothingButLeavingStillHidesTheButton) {
  Zone({});
  // With guidance on, a counted entry would record the guided labels too, so the empty `calls`
  // covers both kinds of list.
  gm->TaskCompleted = true;
  SceneObject& player = Mover("Player", "Player");
  Enter(player);
  gm->actionBtn->object().SetActive(true);
  Leave(player);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(gm->actionBtn->object().activeSelf());
}

TEST_F(TriggerEventsTest, RemovedConditionalListsNoLongerFire) {
  TriggerEvents& zone = Zone({"Player"});
  gm->TaskCompleted = true;
  // Guidance stays on here, so the guided labels are absent because of the removal and not because
  // of the flag.
  zone.RemoveOnEnterConditionalEvent();
  zone.RemoveOnExitConditionalEvent();
  SceneObject& player = Mover("Player", "Player");
  Enter(player);
  Leave(player);
  EXPECT_EQ(calls, (std::vector<std::string>{"enter", "exit"}));
}

}  // namespace

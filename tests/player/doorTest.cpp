// Plain doors open once by their side's animator flag (the jail side only logs); the police
// door also gets its character up and completes its activity 8 s later.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "gameplay/Activity.h"
#include "player/PoliceTaboot.h"
#include "player/door.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class doorTest : public PlayerTestBase {
 protected:
  void SetUp() override {
    PlayerTestBase::SetUp();
    AssetCache::SetContentRoot(VESPER_SOURCE_DIR "/content");
  }
  // One maker serves both the plain and the police door. It never assigns anim, which the cases
  // read, so the door has to find the Animator itself and the two must share an object.
  template <class T>
  T& Door(doorSides side) {
    world.BeginBuild();
    SceneObject& o = world.CreateObject("Door");
    o.AddComponent<Animator>().controller = Asset<AnimatorController>("prefabs/player/anim/Door.controller.json");
    T& d = o.AddComponent<T>();
    d.door_sides = side;
    world.EndBuild();
    Frames(1);
    return d;
  }
};

TEST_F(doorTest, EachSideSetsItsOwnFlag) {
  struct Case {
    doorSides side;
    const char* flag;
  };
  // The null flag marks the side that must leave the animator alone.
  const Case cases[] = {{doorSides::left, "left"},
                        {doorSides::right, "right"},
                        {doorSides::mainDooor, "mainDoor"},
                        {doorSides::jailDoor, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.side));
    // The log is emptied for each side, so the count of 1 below belongs to this press alone.
    Log::Clear();
    auto& d = Door<door>(c.side);
    Press(d);
    EXPECT_TRUE(d.interacted);
    EXPECT_EQ(Count("Door Animator"), 1);
    // Every flag is read for every side, so setting a neighbour's flag fails too. For the jail
    // door the null test comes first, which expects false throughout and keeps a string from being
    // built from null.
    for (const char* flag : {"left", "right", "mainDoor"})
      EXPECT_EQ(d.anim->GetBool(flag), c.flag && std::string(flag) == c.flag) << flag;
    world.Destroy(d.object());
    Frames(1);
  }
}

TEST_F(doorTest, ThePoliceDoorGetsHimUpAndCompletesItsActivityEightSecondsLater) {
  world.BeginBuild();
  SceneObject& police = world.CreateObject("Policeman");
  police.AddComponent<Animator>().controller = Asset<AnimatorController>("prefabs/player/anim/Police.controller.json");
  SceneObject& actObj = world.CreateObject("Activity09");
  auto& act = actObj.AddComponent<Activity>();
  // Completing the activity hides its own object, which lets the case read completion from
  // activeSelf. The object must therefore be active before the press.
  act.OnComplete.AddPersistentCall({actObj.ref(), "SceneObject", "SetActive", Value(false)});
  world.EndBuild();
  actObj.SetActive(true);  // shown by its manager, as the level's activity
  auto& d = Door<PoliceTaboot>(doorSides::left);
  // Both references are set after the door's first frame but before the press that uses them.
  d.Police = police.ref();
  d.act = &act;
  Press(d);
  EXPECT_TRUE(d.anim->GetBool("left"));
  EXPECT_TRUE(police.GetComponent<Animator>()->GetBool("getUp"));
  // The waits end at about 7.9 s and 8.1 s, on either side of the 8 s delay.
  Seconds(7.9);
  EXPECT_TRUE(actObj.activeSelf());
  Seconds(0.2);
  EXPECT_FALSE(actObj.activeSelf());
}

}  // namespace

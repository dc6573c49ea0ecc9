// Locks compare their key with the held key by identity and leave it in the hands; an unset key
// opens with empty hands; a destroyed key counts as none and says so once; refusals write the
// fixed sentence and stay on offer; a jail-side lock plays its legacy clip once.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/Asset.h"
#include "player/MainDoor.h"

using namespace vesper;
using namespace vesper::test;

namespace {

// Doors are pressed under different pairs of configured and held keys, and the outcome is read
// from the animator flag, the interacted mark, the sentence and the logged text. Lock returns a
// door that has already run one frame, so tests set its key on a live door. They mostly write the
// held key straight into the shared gm, without going through a pick.
class MainDoorTest : public PlayerTestBase {
 protected:
  MainDoor& Lock(doorSides side = doorSides::left) {
    world.BeginBuild();
    SceneObject& o = world.CreateObject("Door");
    o.AddComponent<Animator>().controller = Asset<AnimatorController>("prefabs/player/anim/LockedDoor.controller.json");
    auto& d = o.AddComponent<MainDoor>();
    d.door_sides = side;
    world.EndBuild();
    Frames(1);
    return d;
  }
};

TEST_F(MainDoorTest, OpensForItsOwnKeyOnlyAndLeavesTheKeyInTheHands) {
  auto& brass = Item<key>("BrassKey");
  auto& iron = Item<key>("IronKey");
  struct Case {
    const char* what;
    key* lockKey;
    key* held;
    bool opens;
  };
  // The last two rows tell a missing key from a wildcard: none configured matches none held, but
  // an iron key in the hands is still a different key and is refused.
  const Case cases[] = {
      {"its own key held", &brass, &brass, true},
      {"another key held", &brass, &iron, false},
      {"empty hands", &brass, nullptr, false},
      {"no key configured, empty hands", nullptr, nullptr, true},
      {"no key configured, a key held", nullptr, &iron, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainDoor& d = Lock();
    d.MainDoorKey = c.lockKey;
    gm->CurrentKey = c.held;
    // The info text and the log outlive each door, so both are emptied before the press; otherwise
    // an earlier refusal or opening would count for this case.
    gm->infoText->text = "";
    Log::Clear();
    Press(d);
    EXPECT_EQ(Count("Door Animator"), c.opens ? 1 : 0);
    EXPECT_EQ(d.interacted, c.opens);
    EXPECT_EQ(d.GetComponent<Animator>()->GetBool("left"), c.opens);
    EXPECT_EQ(gm->infoText->text, c.opens ? "" : "You need the key to open this door");
    EXPECT_EQ(d.sentence, c.opens ? "" : "You need the key to open this door");
    EXPECT_EQ(gm->CurrentKey.Get(), c.held);  // opening never takes the key
    world.Destroy(d.object());
    Frames(1);
  }
}

TEST_F(MainDoorTest, ADestroyedKeyCountsAsNoneAndIsNamedOnce) {
  auto& brass = Item<key>("BrassKey");
  MainDoor& d = Lock();
  d.MainDoorKey = &brass;
  world.Destroy(brass.object());
  Frames(1);
  auto& iron = Item<key>("IronKey");
  // With the brass key gone the lock wants empty hands, so the iron key must be refused first and
  // the same door must open once nothing is held.
  gm->CurrentKey = &iron;
  Press(d);
  EXPECT_FALSE(d.interacted);
  gm->CurrentKey = nullptr;
  Press(d);
  EXPECT_TRUE(d.interacted);
  EXPECT_EQ(Count("Door Animator"), 1);
  // Two presses met the destroyed key, yet the message may appear only once.
  EXPECT_EQ(Count("its key \"MainDoorKey\" was destroyed; it now opens with empty hands"), 1);
}

TEST_F(MainDoorTest, AJailSideLockPlaysItsLegacyClipOnce) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "JailOpen";
  clip->length = 1;
  // The clip is put in the cache under the path that the Animation asks for below, so the test
  // needs no file on disk.
  AssetCache::Put("test/JailOpen.clip.json", clip);
  world.BeginBuild();
  SceneObject& o = world.CreateObject("JailDoor");
  auto& slide = o.AddComponent<Animation>();
  slide.clip = Asset<AnimationClip>("test/JailOpen.clip.json");
  // With automatic play off, a playing clip can only be the work of the press.
  slide.playAutomatically = false;
  auto& d = o.AddComponent<MainDoor>();
  d.door_sides = doorSides::jailDoor;
  world.EndBuild();
  Frames(1);
  // No key is configured and the hands are empty, so this lock opens without any preparation.
  Press(d);
  EXPECT_TRUE(slide.isPlaying());
  EXPECT_EQ(slide.wrapMode, AnimationWrapMode::Once);
  EXPECT_EQ(Count("Door Animator"), 1);
}

}  // namespace

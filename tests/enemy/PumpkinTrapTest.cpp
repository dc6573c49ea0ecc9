// The noise trap: only the player fires it; the nun is shown, set chasing him and put 1 to 5
// units along +x and +z from the mesh point nearest him; the warning and the camera hold for
// exactly 2 s, then control comes back.
#include <set>
#include <utility>

#include "enemy/PumpkinTrap.h"
#include "tests/enemy/CameraRotatorDouble.h"
#include "tests/enemy/EnemyFixture.h"

namespace vesper::test {
namespace {

// Puts a trap with a trigger box into the enemy test world and checks what happens when the
// player, or something else, is inside it. SetUp builds the trap, the warning text and the camera
// rotator, and Step moves the player in. The tests then read the results from the nun's sight, the
// game manager's text, the rotator and the trap's last offset.
class PumpkinTrapTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    world.BeginBuild();
    trapObj = &world.CreateObject("PumpkinTrap");
    trapObj->transform().SetPosition({0, 0, 5});
    auto& box = trapObj->AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 2, 2};
    // Raises the box by half its height so it stands on the floor: y 0 to 2, and z 4 to 6 around
    // the trap.
    box.center = {0, 1, 0};
    noise = &trapObj->AddComponent<SoundSource>();
    // Kept silent at the start, so a playing sound later can be put down to the trap.
    noise->playOnAwake = false;
    trap = &trapObj->AddComponent<PumpkinTrap>();
    SceneObject& warn = world.CreateObject("WarningText");
    gm->warningText = &warn.AddComponent<Text>();
    rotator = &AddCameraRotator(gm->MainCamera->object());
    world.EndBuild();
    Release();  // her own start-up done, so the trap's orders are the last word
  }
  // Puts the player in the middle of the box and runs two frames, after which the tests expect the
  // trap to have fired.
  void Step() {
    PlacePlayer({0, 0, 5});
    Frames(2);
  }

  SceneObject* trapObj = nullptr;
  SoundSource* noise = nullptr;
  PumpkinTrap* trap = nullptr;
  Component* rotator = nullptr;
};

// The ball hangs at y 1 in the middle of the box, so the overlap is real and only the trap's
// choice of body keeps it quiet.
TEST_F(PumpkinTrapTest, OnlyThePlayerFiresIt) {
  SceneObject& ball = world.CreateObject("Ball");
  ball.transform().SetPosition({0, 1, 5});
  ball.AddComponent<SphereCollider>().radius = 0.3f;
  ball.AddComponent<RigidBody>().isKinematic = true;
  Frames(3);
  EXPECT_EQ(gm->warningText->text, "");
  EXPECT_EQ(sight->state, EnemySightNew::states::PATROL);
}

TEST_F(PumpkinTrapTest, CallsTheNunNextToThePlayerAndWarnsForTwoSeconds) {
  // Hidden first, so finding her active afterwards shows that the trap brought her back.
  nun->SetActive(false);
  Step();
  EXPECT_TRUE(nun->activeSelf());
  EXPECT_EQ(sight->state, EnemySightNew::states::CHASE);
  EXPECT_EQ(sight->target, player->ref());
  // Silence is accepted only when the source has no clip to play.
  EXPECT_TRUE(noise->isPlaying() || noise->clip.path().empty());
  EXPECT_EQ(gm->warningText->text, "Don't make noise");
  EXPECT_TRUE(rotator->enabled());
  EXPECT_EQ(CurrentView(*rotator), trapObj->ref());

  // The player stands on the mesh here, so the nun's distance from him should match the offset
  // drawn. Height is not compared.
  const Vec3 off = trap->lastOffset();
  const Vec3 d = nun->transform().position() - player->transform().position();
  EXPECT_NEAR(d.x, off.x, 0.05f);
  EXPECT_NEAR(d.z, off.z, 0.05f);

  // Switched off by hand, so finding it on at the end proves that the trap hands control back.
  player->GetComponent<FirstPersonController>()->SetEnabled(false);
  // Brackets the hold: the warning still stands 1.95 s after Step and is gone 0.05 s later.
  Seconds(1.95);
  EXPECT_EQ(gm->warningText->text, "Don't make noise");
  Seconds(0.05);
  EXPECT_EQ(gm->warningText->text, "");
  EXPECT_FALSE(rotator->enabled());
  EXPECT_TRUE(player->GetComponent<FirstPersonController>()->enabled());
  EXPECT_FALSE(player->GetComponent<RigidBody>()->isKinematic);
}

TEST_F(PumpkinTrapTest, PlacementOffsetsAreWholeOneToFiveAndAllTwentyFiveOccur) {
  Step();
  std::set<std::pair<int, int>> seen;
  // With even draws, one given pair is missed 400 times running with a chance of (24/25)^400,
  // below one in ten million, so the check for all 5 × 5 pairs does not fail by luck.
  for (int i = 0; i < 400; ++i) {
    trap->SpawnEnemy();
    const Vec3 o = trap->lastOffset();
    ASSERT_EQ(o.x, float(int(o.x)));
    ASSERT_GE(o.x, 1);
    ASSERT_LE(o.x, 5);
    ASSERT_GE(o.z, 1);
    ASSERT_LE(o.z, 5);
    EXPECT_EQ(o.y, 0);
    seen.insert({int(o.x), int(o.z)});
  }
  EXPECT_EQ(seen.size(), 25u);
}

// At z 45 the trap still fires and warns, but there is nowhere to put the nun, so she must stay
// exactly where she was. Three frames inside the box still log a single line.
TEST_F(PumpkinTrapTest, NoMeshNearThePlayerLeavesTheNunWithOneLine) {
  trapObj->transform().SetPosition({0, 0, 45});
  const Vec3 at = nun->transform().position();
  PlacePlayer({0, 0, 45});
  Frames(3);
  EXPECT_EQ(Count("no navigation mesh within 10 of the player"), 1);
  EXPECT_EQ(nun->transform().position(), at);
  EXPECT_EQ(gm->warningText->text, "Don't make noise");
}

}  // namespace
}  // namespace vesper::test

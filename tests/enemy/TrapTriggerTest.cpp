// The claw trap: the player is held, the blood picture and "Killed by Claw Trap" show, the camera
// drops a unit toward the trap, and the lose panel follows 4 s later (each entry again).
#include "enemy/TrapTrigger.h"
#include "platform/ui/Image.h"
#include "tests/enemy/CameraRotatorDouble.h"
#include "tests/enemy/EnemyFixture.h"

namespace vesper::test {
namespace {

// Walks the player into a claw trap and checks the death that follows. SetUp builds the trap and
// the interface pieces it drives through the game manager, each in a state the trap has to change:
// the blood picture clear and hidden, the lose panel hidden, the player's body free to move. The
// tests then look at the same pieces after entry, and once more when the delay has run out.
class TrapTriggerTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    world.BeginBuild();
    trapObj = &world.CreateObject("ClawTrap");
    trapObj->transform().SetPosition({0, 0, -5});
    auto& box = trapObj->AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 2, 2};
    box.center = {0, 1, 0};
    trapObj->AddComponent<SoundSource>().playOnAwake = false;
    trap = &trapObj->AddComponent<TrapTrigger>();
    // Any sprite with a known path will do, since the test only checks that this one reaches the
    // blood picture.
    trap->img = Asset<Sprite>("sprites/throw_icon.png");
    SceneObject& warn = world.CreateObject("WarningText");
    gm->warningText = &warn.AddComponent<Text>();
    SceneObject& blood = world.CreateObject("BloodImage");
    gm->blood_Image = &blood.AddComponent<Image>();
    gm->blood_Image->color = Color::Clear();
    // Hidden as well as clear, so the test can tell that the trap both shows the picture and
    // colours it white.
    blood.SetActive(false);
    SceneObject& lose = world.CreateObject("LosePanel");
    lose.SetActive(false);
    gm->losePanel = lose.ref();
    rotator = &AddCameraRotator(gm->MainCamera->object());
    world.EndBuild();
    // Being held shows as a kinematic body, so it has to start out as false for the check to mean
    // anything.
    player->GetComponent<RigidBody>()->isKinematic = false;
  }
  SceneObject* trapObj = nullptr;
  TrapTrigger* trap = nullptr;
  Component* rotator = nullptr;
};

TEST_F(TrapTriggerTest, KillsAndLosesTheLevelFourSecondsLater) {
  // Read before the player enters, because the drop is measured from here.
  const float camY = gm->MainCamera->transform().position().y;
  PlacePlayer({0, 0, -5});
  Frames(2);
  EXPECT_TRUE(player->GetComponent<RigidBody>()->isKinematic);
  EXPECT_EQ(gm->warningText->text, "Killed by Claw Trap");
  EXPECT_TRUE(gm->blood_Image->object().activeSelf());
  EXPECT_EQ(gm->blood_Image->color, Color::White());
  EXPECT_EQ(gm->blood_Image->sprite.path(), "sprites/throw_icon.png");
  EXPECT_NEAR(gm->MainCamera->transform().position().y, camY - 1, 1e-4f);
  EXPECT_TRUE(rotator->enabled());
  EXPECT_EQ(CurrentView(*rotator), trapObj->ref());
  // 3.9 s after entry the panel is still hidden, and at 4.05 s it is up, which brackets the delay
  // of 4 s.
  Seconds(3.9);
  EXPECT_FALSE(gm->losePanel->activeSelf());
  Seconds(0.15);
  EXPECT_TRUE(gm->losePanel->activeSelf());
}

// The ball inside the box must leave the text empty. The player then enters twice, and the
// camera's total drop counts the entries: 1 for each, so camY - 2.
TEST_F(TrapTriggerTest, OnlyThePlayerAndEachEntryAgain) {
  SceneObject& ball = world.CreateObject("Ball");
  ball.transform().SetPosition({0, 1, -5});
  ball.AddComponent<SphereCollider>().radius = 0.3f;
  ball.AddComponent<RigidBody>().isKinematic = true;
  Frames(3);
  EXPECT_EQ(gm->warningText->text, "");
  const float camY = gm->MainCamera->transform().position().y;
  PlacePlayer({0, 0, -5});
  Frames(2);
  // The box spans z -6 to -4, so z -12 is well outside and the next placement counts as a new
  // entry.
  PlacePlayer({0, 0, -12});
  Frames(2);
  PlacePlayer({0, 0, -5});
  Frames(2);
  EXPECT_NEAR(gm->MainCamera->transform().position().y, camY - 2, 1e-4f);
}

}  // namespace
}  // namespace vesper::test

// Jumpscares: the scare's rise to its strengths over its time and its fall, the breath's 33 s
// and fade to 0.05, no second scare within 5 s, the volume back after 10 s, the exit list 2.5 s
// after each exit, and the plain scare without effects.
#include "enemy/CameraShake.h"
#include "enemy/JumpscareEffects.h"
#include "enemy/JumpscareTrigger.h"
#include "platform/audio/SoundClip.h"
#include "platform/packages/CameraShaker.h"
#include "platform/render/PostProcessVolume.h"
#include "tests/enemy/EnemyFixture.h"

namespace vesper::test {
namespace {

// Adds a scare to the enemy level: a trigger box, the effects it drives, and the post-process
// volume, camera shaker and breath sound those effects act on. In and Out move the player through
// the box, and the tests then step time and compare intensities, volume and event counts with the
// expected timeline. The nun stays hidden throughout, as no test here calls Release.
class JumpscareTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    world.BeginBuild();
    SceneObject& cam = gm->MainCamera->object();
    volume = &cam.AddComponent<PostProcessVolume>();
    PostProcessProfile* p = volume->profile();
    // Both settings are given values here because Ca and Vg read through them without a check.
    p->chromaticAberration = ChromaticAberrationSettings{};
    p->vignette = VignetteSettings{};
    shaker = &cam.AddComponent<CameraShaker>();
    breath = &player->AddComponent<SoundSource>();
    breath->playOnAwake = false;
    breath->volume = 0.9f;
    SceneObject& fx = world.CreateObject("ScareEffects");
    effects = &fx.AddComponent<JumpscareEffects>();
    // Speeds are in intensity per second, and the three differ so that a mixed-up rate shows in
    // the results.
    effects->scareEffectSpeed = 0.5f;
    effects->chromaticOutSpeed = 0.2f;
    effects->vignetteOutSpeed = 0.1f;
    scareObj = &world.CreateObject("Jumpscare");
    scareObj->transform().SetPosition({0, 0, 5});
    box = &scareObj->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 2, 2};
    // Raises the 2 m box so that it spans y 0 to 2 and z 4 to 6, around a player standing at z =
    // 5.
    box->center = {0, 1, 0};
    anim = &scareObj->AddComponent<Animation>();
    anim->playAutomatically = false;
    scare = &scareObj->AddComponent<JumpscareTrigger>();
    scare->effects = effects;
    scare->AnimationObject = anim;
    scare->TriggerEnter.AddListener([this] { ++enters; });
    scare->TriggerExit.AddListener([this] { ++exits; });
    world.EndBuild();
    // Lets the new components start up while the player is still outside the box.
    Frames(1);
  }
  float Ca() const { return volume->profile()->chromaticAberration->intensity; }
  float Vg() const { return volume->profile()->vignette->intensity; }
  void In() {
    PlacePlayer({0, 0, 5});
    Frames(1);
  }
  void Out() {
    PlacePlayer({0, 0, -15});
    Frames(1);
  }

  PostProcessVolume* volume = nullptr;
  CameraShaker* shaker = nullptr;
  SoundSource* breath = nullptr;
  JumpscareEffects* effects = nullptr;
  SceneObject* scareObj = nullptr;
  BoxCollider* box = nullptr;
  // Hides the base fixture's Animator of the same name: in these tests `anim` is the scare's own
  // Animation.
  Animation* anim = nullptr;
  JumpscareTrigger* scare = nullptr;
  int enters = 0, exits = 0;
};

TEST_F(JumpscareTest, RisesToItsStrengthsForItsTimeThenFalls) {
  In();
  // Leaving at once shows that the rise runs on its own time, not on the player's presence.
  Out();
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(shaker->activeShakes(), 1);
  EXPECT_TRUE(effects->rising());
  Seconds(1);
  EXPECT_NEAR(Ca(), 0.5f, 0.02f);  // at 0.5 a second
  // At 0.5 a second the vignette meets its cap of 0.3 after 0.6 s, while the aberration needs 1.6
  // s to reach 0.8.
  EXPECT_NEAR(Vg(), 0.3f, 1e-4f);  // capped at its strength
  Seconds(3.5);
  EXPECT_NEAR(Ca(), 0.8f, 1e-4f);
  Seconds(0.6);  // 5 s: the rise ends
  EXPECT_FALSE(effects->rising());
  // The fall may already have run for a few frames, so the next second is measured from these
  // values and not from the caps.
  const float ca = Ca(), vg = Vg();
  Seconds(1);
  EXPECT_NEAR(Ca(), ca - 0.2f, 0.02f);
  EXPECT_NEAR(Vg(), vg - 0.1f, 0.02f);
  // About 0.58 is left at 0.2 a second and 0.19 at 0.1 a second, so both run out within 3 s and
  // must then stay at zero instead of going negative.
  Seconds(5);
  EXPECT_FLOAT_EQ(Ca(), 0);
  EXPECT_FLOAT_EQ(Vg(), 0);
}

TEST_F(JumpscareTest, TheBreathPlaysThirtyThreeSecondsThenFadesToFiveHundredthsAndStops) {
  // No clip: a synthesised one may still be on its worker under load; the volume tells the story.
  In();
  EXPECT_FLOAT_EQ(breath->volume, 0.9f);
  Seconds(32.9);
  EXPECT_FLOAT_EQ(breath->volume, 0.9f);
  // 33.4 s in, the fade is under way; it still runs at 33.8 s and has ended by 34.1 s, which fits
  // a drop of 0.85 at about 1 a second.
  Seconds(0.5);
  EXPECT_TRUE(effects->fadingBreath());
  EXPECT_LT(breath->volume, 0.9f);
  Seconds(0.4);
  EXPECT_TRUE(effects->fadingBreath());
  EXPECT_GT(breath->volume, 0.05f);
  Seconds(0.3);
  EXPECT_FALSE(effects->fadingBreath());  // stopped at 0.05
  // The last step may overshoot by one frame's worth, so the bound is 0.05 - 0.017, about 0.033.
  EXPECT_GE(breath->volume, 0.05f - 1.f / 60);
}

TEST_F(JumpscareTest, NoRetriggerWithinFiveSecondsAndTheVolumeComesBackAfterTen) {
  In();
  EXPECT_TRUE(scare->isPlayed);
  EXPECT_FALSE(box->enabled());
  Out();
  Seconds(2.6);
  EXPECT_EQ(exits, 1);  // 2.5 s after leaving (its own volume going off counts as a leave too)
  Seconds(2.5);
  EXPECT_FALSE(scare->isPlayed);  // re-armed at 5 s
  EXPECT_FALSE(box->enabled());
  // Re-armed but with its box still off, the scare can't notice this entry at about 5.1 s.
  In();
  EXPECT_EQ(enters, 1);  // the volume is still off
  Out();
  Seconds(5);
  EXPECT_TRUE(box->enabled());  // back at 10 s
  In();
  EXPECT_EQ(enters, 2);
}

TEST_F(JumpscareTest, WithoutEffectsOnlyTheAnimationAndSoundAndReenteringWithinFiveDoesNothing) {
  scare->enableEffects = false;
  In();
  EXPECT_EQ(enters, 0);
  EXPECT_EQ(shaker->activeShakes(), 0);
  EXPECT_TRUE(box->enabled());
  EXPECT_TRUE(scare->isPlayed);
  Out();
  Seconds(1);
  // The box stays on without effects, so this entry does reach the scare and only isPlayed holds
  // it back.
  In();
  EXPECT_TRUE(scare->isPlayed);
  Out();
  Seconds(2.6);
  EXPECT_EQ(exits, 2);  // every exit
  Seconds(2);
  // About 5.6 s after the first entry but only 4.6 s after the second, so the second did not
  // restart the five seconds.
  EXPECT_FALSE(scare->isPlayed);
}

TEST_F(JumpscareTest, OutsideAnyScareTheIntensitiesFallFromTheFirstFrame) {
  volume->profile()->chromaticAberration->intensity = 0.6f;
  volume->profile()->vignette->intensity = 0.5f;
  Seconds(1);
  // One second of falling: 0.6 - 0.2 = 0.4 here, and 0.5 - 0.1 = 0.4 for the vignette.
  EXPECT_NEAR(Ca(), 0.4f, 0.02f);
  EXPECT_NEAR(Vg(), 0.4f, 0.02f);
}

TEST_F(JumpscareTest, OnlyThePlayerScares) {
  SceneObject& ball = world.CreateObject("Ball");
  // The centre of the trigger box, so the ball overlaps it and only its not being the player keeps
  // the scare quiet.
  ball.transform().SetPosition({0, 1, 5});
  ball.AddComponent<SphereCollider>().radius = 0.3f;
  ball.AddComponent<RigidBody>().isKinematic = true;
  Frames(2);
  EXPECT_FALSE(scare->isPlayed);
}

TEST_F(JumpscareTest, CameraShakeJittersWithinItsRadiusThenRestsAtItsPosition) {
  SceneObject& o = world.CreateObject("Shaken");
  o.transform().SetLocalPosition({1, 2, 3});
  auto& shake = o.AddComponent<CameraShake>();
  EXPECT_EQ(shake.camTransform, o.ref());
  shake.ShakeDuration(0.5f);
  Frames(1);
  EXPECT_LE(Distance(o.transform().localPosition(), {1, 2, 3}), shake.shakeAmount + 1e-4f);
  EXPECT_NE(o.transform().localPosition(), (Vec3{1, 2, 3}));
  Seconds(0.6);
  // Compared exactly: the shake must put the resting position back, not merely end close to it.
  EXPECT_EQ(o.transform().localPosition(), (Vec3{1, 2, 3}));
  EXPECT_FLOAT_EQ(shake.shakeDuration, 0);
}

}  // namespace
}  // namespace vesper::test

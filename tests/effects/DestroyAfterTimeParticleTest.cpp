// One-flash effects hide themselves 0.05 s of scaled time after every showing, whatever
// `timeToDestroy` says.
#include "effects/DestroyAfterTimeParticle.h"
#include "tests/effects/EffectsFixture.h"

using namespace vesper;
using vesper::test::EffectsTest;

namespace {

using DestroyAfterTimeParticleTest = EffectsTest;

TEST_F(DestroyAfterTimeParticleTest, HidesFiftyMillisecondsAfterEachShowing) {
  struct Case {
    float timeToDestroy;
    float timeScale;
  };
  const Case cases[] = {{0.8f, 1}, {0.01f, 1}, {10, 1}, {0.8f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "timeToDestroy " << c.timeToDestroy << ", time scale " << c.timeScale);
    world.SetTimeScale(c.timeScale);
    SceneObject& flash = world.CreateObject("Flash");
    flash.AddComponent<DestroyAfterTimeParticle>().timeToDestroy = c.timeToDestroy;
    const float dt = 0.005f / c.timeScale;  // 5 ms of scaled time a frame
    for (int showing = 0; showing < 3; ++showing) {
      SCOPED_TRACE(showing);
      Frames(9, dt);
      EXPECT_TRUE(flash.activeSelf()) << "gone at 0.045 s";
      Frames(2, dt);
      EXPECT_FALSE(flash.activeSelf()) << "still shown at 0.055 s";
      Frames(20, dt);  // stays hidden until shown again
      EXPECT_FALSE(flash.activeSelf());
      flash.SetActive(true);
    }
    world.Destroy(flash);
    Frames(1);
  }
}

}  // namespace

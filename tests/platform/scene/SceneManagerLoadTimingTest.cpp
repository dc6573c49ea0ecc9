// Background loads in headless runs and tests take the same number of frames however fast the
// worker is, so playtests that go through a loading screen do the same thing on every machine.
#include <gtest/gtest.h>

#include "tests/platform/scene/SceneTestSupport.h"

namespace vesper::scenetest {
namespace {

constexpr float kDt = 1.0f / 60;

// Large enough that its parse always outlasts a frame that does no waiting.
std::string ManyObjects(int objects) {
  std::string text = "{\"objects\": [\n";
  for (int i = 0; i < objects; ++i)
    text += std::string(i ? ",\n" : "") + "{\"name\": \"o" + std::to_string(i) +
            "\", \"position\": [1.5, 2.25, 3.125], \"components\": [{\"type\": \"TestTarget\"}]}";
  return text + "]}";
}

class SceneManagerLoadTimingTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    WriteScene("Menu", R"({"objects": [{"name": "MenuRoot"}]})");
    WriteScene("Big", ManyObjects(3000));
    ASSERT_TRUE(scenes().LoadNow("Menu"));
  }
};

TEST_F(SceneManagerLoadTimingTest, ALoadStartedBetweenFramesIsInPlaceAfterOneFrame) {
  auto op = scenes().LoadSceneAsync("Big");
  world.Step(kDt);
  EXPECT_TRUE(op->isDone);
  EXPECT_NE(world.FindObject("o2999"), nullptr);
  EXPECT_EQ(world.FindObject("MenuRoot"), nullptr);
}

// Started inside a frame (a loading routine), the load shows progress for one frame first.
class Loader : public Component {
 public:
  std::shared_ptr<AsyncOperation> op;
  bool hold = false;
  void OnFrame() override {
    if (op) return;
    op = world().System<SceneManager>().LoadSceneAsync("Big");
    op->allowSceneActivation = !hold;
  }
};

TEST_F(SceneManagerLoadTimingTest, ALoadStartedInAFrameWaitsOneFrameAndHoldsAtNinetyPercent) {
  SceneObject& screen = world.CreateObject("LoadingScreen");
  screen.SetSurvivesSceneLoad(true);
  Loader& loader = screen.AddComponent<Loader>();
  loader.hold = true;
  world.Step(kDt);
  ASSERT_TRUE(loader.op);
  EXPECT_FALSE(loader.op->isDone);
  world.Step(kDt);
  EXPECT_FLOAT_EQ(loader.op->progress, 0.9f);
  EXPECT_FALSE(loader.op->isDone);
  EXPECT_NE(world.FindObject("MenuRoot"), nullptr);
  loader.op->allowSceneActivation = true;
  world.Step(kDt);
  EXPECT_TRUE(loader.op->isDone);
  EXPECT_NE(world.FindObject("o2999"), nullptr);
}

}  // namespace
}  // namespace vesper::scenetest

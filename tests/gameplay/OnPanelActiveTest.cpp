// Opening a panel: the controls go away, and a frozen time scale lasts only until the
// controller's next network check while the network is up.
#include <gtest/gtest.h>

#include "EventsFixture.h"
#include "gameplay/OnPanelActive.h"
#include "platform/device/Device.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class OnPanelActiveTest : public EventsTest {
 protected:
  void TearDown() override {
    Device::SetNetworkOverride(std::nullopt);
    EventsTest::TearDown();
  }
};

TEST_F(OnPanelActiveTest, StopTimeFreezesTheRestOfTheFrameOnlyWhileOnline) {
  auto& panel = world.CreateObject("PausePanel").AddComponent<OnPanelActive>();
  gm->SetEnabled(true);
  Device::SetNetworkOverride(true);
  Frames(2);

  panel.StopTime();
  EXPECT_FLOAT_EQ(world.timeScale(), 0.001f);
  // The next frame still runs frozen (its time was scaled when it began); the controller then
  // puts the scale back, so the frame after runs at full speed.
  Frames(1);
  EXPECT_NEAR(world.time().deltaTime, 0.001f * kDt, 1e-9);
  EXPECT_FLOAT_EQ(world.timeScale(), 1);
  Frames(1);
  EXPECT_FLOAT_EQ(world.time().deltaTime, kDt);

  // Offline the controller keeps the freeze itself.
  Device::SetNetworkOverride(false);
  panel.StopTime();
  Frames(3);
  EXPECT_FLOAT_EQ(world.timeScale(), 0.001f);
}

TEST_F(OnPanelActiveTest, StopControlsHidesTheControlLayer) {
  auto& panel = world.CreateObject("SkipPanel").AddComponent<OnPanelActive>();
  panel.StopControls();
  EXPECT_FALSE(gm->Controls->activeSelf());
  EXPECT_FLOAT_EQ(world.timeScale(), 1);
}

}  // namespace

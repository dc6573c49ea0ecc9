// The cutscene letterbox: its bars slide in from the screen's edges over the slide time, by real
// time (a paused game still shows them), and start again from nothing each time it is shown.
#include <gtest/gtest.h>

#include "cutscenes/Letterbox.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/ui/UiTestKit.h"

using namespace vesper;
using namespace vesper::testkit;

TEST(Letterbox, BarsSlideInByRealTimeAndRestartWhenShownAgain) {
  UiScene ui;
  ui.world.BeginBuild();
  SceneObject& box = ui.Element("Letterbox", {0, 0}, {0, 0});
  auto* top = &ui.Panel("Top", {0, 0}, {0, 0}, &box).transform();
  auto* bottom = &ui.Panel("Bottom", {0, 0}, {0, 0}, &box).transform();
  auto& lb = box.AddComponent<Letterbox>();
  lb.top = top->object().ref();
  lb.bottom = bottom->object().ref();
  lb.barHeight = 0.1f;
  lb.slideTime = 0.5f;
  ui.world.EndBuild();
  auto* topRt = top->object().GetComponent<RectTransform>();
  auto* bottomRt = bottom->object().GetComponent<RectTransform>();
  EXPECT_FLOAT_EQ(bottomRt->anchorMax.y, 0) << "shown with no bars yet";

  ui.world.SetTimeScale(0);  // a paused game
  ui.Step(15);               // a quarter second
  EXPECT_GT(lb.shown(), 0.2f);
  EXPECT_LT(lb.shown(), 0.8f);
  ui.Step(30);
  EXPECT_FLOAT_EQ(lb.shown(), 1);
  EXPECT_FLOAT_EQ(bottomRt->anchorMin.y, 0);
  EXPECT_FLOAT_EQ(bottomRt->anchorMax.y, 0.1f);
  EXPECT_FLOAT_EQ(topRt->anchorMin.y, 0.9f);
  EXPECT_FLOAT_EQ(topRt->anchorMax.y, 1);
  EXPECT_FLOAT_EQ(topRt->anchorMax.x, 1) << "across the whole width";

  box.SetActive(false);
  box.SetActive(true);
  EXPECT_FLOAT_EQ(lb.shown(), 0) << "the next cutscene slides them in again";
  EXPECT_FLOAT_EQ(topRt->anchorMin.y, 1);
}

// The theme as drawn: a round joystick knob leaves its corners to what lies beneath where a
// square knob covered them, icons are drawn by shape, outlines ring the edge, and light labels
// cast a soft shadow.
#include <gtest/gtest.h>

#include <vector>

#include "app/window/Renderer.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "tests/app/window/GlTestSupport.h"
#include "tests/platform/ui/UiTestKit.h"

using namespace vesper;
using testkit::PixelAt;

namespace {

class GlUiTheme : public testkit::GlRendererFixture {};

TEST_F(GlUiTheme, ARoundKnobLeavesItsCornersClearWhereASquareOneCoveredThem) {
  testkit::UiScene ui;
  ui.world.System<UiSystem>().SetScreenSize({float(kW), float(kH)});
  // A grey base with a white knob on it, as the joystick is drawn.
  ui.Panel("base", {0, 0}, {120, 120}).GetComponent<Image>()->color = {0.3f, 0.3f, 0.3f, 1};
  // The knob covers pixels 20 to 100 on both axes, so as a circle it has its centre at (60, 60)
  // and a radius of 40. The pointer is kept because the test redraws this same image in three
  // shapes.
  Image* knob = ui.Panel("knob", {20, 20}, {80, 80}).GetComponent<Image>();
  knob->color = Color::White();
  ui.Step();

  auto square = Draw(ui.world);
  EXPECT_EQ(PixelAt(square, kW, 22, 22).r, 255) << "a square knob fills its corner";
  EXPECT_EQ(PixelAt(square, kW, 97, 97).r, 255);

  // Only the shape changes between draws, with no further Step, so any difference in the pixels
  // comes from the shape.
  knob->shape = ImageShape::Circle;
  auto round = Draw(ui.world);
  // Sampled outside the knob in the same frame, so the corner checks need no fixed value for the
  // grey. The limit of 200 keeps it well apart from the knob's white.
  const int base = PixelAt(round, kW, 5, 5).r;
  ASSERT_LT(base, 200);
  for (auto [x, y] : {std::pair{22, 22}, {97, 22}, {22, 97}, {97, 97}})
    EXPECT_NEAR(PixelAt(round, kW, x, y).r, base, 3) << "the base shows through the corner at " << x << "," << y;
  EXPECT_EQ(PixelAt(round, kW, 60, 60).r, 255) << "the middle is the knob";
  EXPECT_EQ(PixelAt(round, kW, 60, 22).r, 255) << "the circle reaches the middle of each side";
  // The soft edge blends: somewhere on the diagonal between inside and out a pixel is between.
  bool between = false;
  // The circle crosses the diagonal near d = 60 - 40 / 1.414, about 31.7, so 24 to 39 runs from
  // clearly outside to clearly inside.
  for (int d = 24; d < 40; ++d) {
    int r = PixelAt(round, kW, d, d).r;
    between |= r > base + 10 && r < 240;
  }
  EXPECT_TRUE(between) << "an anti-aliased edge, not a hard step";

  knob->shape = ImageShape::Rounded;
  knob->cornerRadius = 20;
  auto rounded = Draw(ui.world);
  // With a radius of 20 the corner's arc is centred on (40, 40). Pixel (21, 21) is about 27 away
  // and so outside it, while x = 45 is past the arc, on the straight top edge.
  EXPECT_NEAR(PixelAt(rounded, kW, 21, 21).r, base, 3) << "a rounded corner is cut";
  EXPECT_EQ(PixelAt(rounded, kW, 45, 22).r, 255) << "its straight edge is not";
}

TEST_F(GlUiTheme, OutlinesAndIconsAreDrawnByShape) {
  testkit::UiScene ui;
  ui.world.System<UiSystem>().SetScreenSize({float(kW), float(kH)});
  Image* button = ui.Panel("button", {10, 10}, {100, 100}).GetComponent<Image>();
  button->color = {0, 0, 1, 1};
  button->shape = ImageShape::Circle;
  button->outlineWidth = 6;
  button->outlineColor = {1, 0, 0, 1};
  Image* icon = ui.Panel("icon", {35, 35}, {50, 50}).GetComponent<Image>();
  icon->color = {0, 1, 0, 1};
  icon->shape = ImageShape::Pause;
  ui.Step();

  auto px = Draw(ui.world);
  // The circle's left edge is at x = 10 on this row, so a 6 pixel outline ends near 16: 12 is in
  // the ring, and 25 is in the fill, short of the icon at 35.
  testkit::Rgb ring = PixelAt(px, kW, 12, 60), fill = PixelAt(px, kW, 25, 60);
  EXPECT_GT(ring.r, 200) << "the outline at the edge";
  EXPECT_LT(ring.b, 60);
  EXPECT_GT(fill.b, 200) << "the fill inside it";
  EXPECT_LT(fill.r, 60);
  EXPECT_GT(PixelAt(px, kW, 50, 60).g, 200) << "the pause icon's left bar";
  EXPECT_GT(PixelAt(px, kW, 70, 60).g, 200) << "its right bar";
  EXPECT_LT(PixelAt(px, kW, 60, 60).g, 60) << "the gap between them shows the button";
}

TEST_F(GlUiTheme, LightLabelsCastASoftShadowUnlessToldNot) {
  testkit::UiScene ui;
  ui.world.System<UiSystem>().SetScreenSize({float(kW), float(kH)});
  ui.Panel("bright", {0, 0}, {256, 144}).GetComponent<Image>()->color = {0.6f, 0.6f, 0.6f, 1};
  SceneObject& label = ui.Element("label", {10, 50}, {230, 50});
  auto& text = label.AddComponent<Text>();
  text.text = "Find the key";
  text.fontSize = 30;
  text.color = Color::White();
  ui.Step();
  // Counts pixels darker than both the grey, 0.6 * 255 = 153, and the white glyphs. The area
  // reaches past the label's box to take in a shadow that spills over.
  auto darkPixels = [&](const std::vector<uint8_t>& px) {
    int n = 0;
    for (int y = 40; y < 110; ++y)
      for (int x = 5; x < 250; ++x) n += PixelAt(px, kW, x, y).Luma() < 120;
    return n;
  };
  // Drawn before the flag is touched, so this also checks that the shadow is on by default.
  int withShadow = darkPixels(Draw(ui.world));
  text.shadow = false;
  int without = darkPixels(Draw(ui.world));
  EXPECT_EQ(without, 0) << "white glyphs on grey darken nothing";
  EXPECT_GT(withShadow, 60) << "the shadow darkens the grey beside the glyphs";
}

}  // namespace

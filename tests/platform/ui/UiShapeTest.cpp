// The theme's drawing data: image shapes (rounded corners, circles, the pause, skip and hint
// icons) as the renderer's shader evaluates them, labels' soft shadows, and the countdown label.
#include <gtest/gtest.h>

#include "platform/ui/Slider.h"
#include "platform/ui/SliderValueLabel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiShape.h"
#include "tests/platform/ui/UiTestKit.h"

using namespace vesper;
using namespace vesper::testkit;

TEST(UiShape, ResolvedSizesAreInPixelsAndClampedToTheShape) {
  // The size is already in pixels, so half of 200 is 100, while radius and outline are multiplied
  // by the scale: the outline of 2 becomes 4.
  ShapeParams r = ResolveShape(ImageShape::Rounded, {200, 40}, 16, 2, 1.5f, 2);
  EXPECT_FLOAT_EQ(r.half.x, 100);
  EXPECT_FLOAT_EQ(r.radius, 20) << "16 canvas units at scale 2 is 32 px, more than half the 40 px side";
  EXPECT_FLOAT_EQ(r.outline, 4);
  ShapeParams c = ResolveShape(ImageShape::Circle, {90, 60}, 0, 0, 0, 1);
  // The circle sets its own radius, half of the shorter side of 60, whatever radius is passed in.
  EXPECT_FLOAT_EQ(c.radius, 30) << "a circle is as round as the shorter side allows";
  EXPECT_GT(c.soft, 0) << "no division by a zero softness";
  // Negative input ends at zero rather than turning the shape inside out. The width of -10 gives a
  // half width of 0, which leaves no room for a radius either.
  ShapeParams bad = ResolveShape(ImageShape::Rounded, {-10, 50}, -5, -1, 1, 1);
  EXPECT_EQ(bad.half.x, 0);
  EXPECT_EQ(bad.radius, 0);
  EXPECT_EQ(bad.outline, 0);
}

TEST(UiShape, RoundShapesLeaveTheCornersEmptyWhereTheRectangleFillsThem) {
  // Points are measured from the shape's centre, so the edges lie at -50 and 50 and these samples
  // sit 1 px inside them. The corner is about 69 px from the centre, well outside a circle of
  // radius 50.
  const Vec2 size{100, 100}, corner{-49, -49}, centre{0, 0}, edgeMid{-49, 0};
  struct Case {
    ImageShape shape;
    float cornerCover, centreCover, edgeCover;
  } cases[] = {
      {ImageShape::Rect, 1, 1, 1},
      {ImageShape::Rounded, 0, 1, 1},
      {ImageShape::Circle, 0, 1, 1},
  };
  for (const Case& k : cases) {
    // The radius of 20 matters to the rounded case: its corner arc is centred on (-30, -30), and
    // the sample lies about 27 px from there, beyond the arc.
    ShapeParams s = ResolveShape(k.shape, size, 20, 0, 1.5f, 1);
    EXPECT_NEAR(ShapeCoverage(s, corner), k.cornerCover, 1e-3f) << int(k.shape);
    EXPECT_NEAR(ShapeCoverage(s, centre), k.centreCover, 1e-3f) << int(k.shape);
    EXPECT_NEAR(ShapeCoverage(s, edgeMid), k.edgeCover, 1e-3f) << int(k.shape);
  }
  // The edge is soft: half covered exactly on it, graded across the softness.
  ShapeParams circle = ResolveShape(ImageShape::Circle, size, 0, 0, 2, 1);
  EXPECT_NEAR(ShapeCoverage(circle, {50, 0}), 0.5f, 1e-4f);
  EXPECT_GT(ShapeCoverage(circle, {49.5f, 0}), 0.5f);
  EXPECT_LT(ShapeCoverage(circle, {50.5f, 0}), 0.5f);
}

TEST(UiShape, IconsReadAsTheirSymbols) {
  // Every icon is sampled in the same 100 px square, measured from its centre with y upward.
  const Vec2 size{100, 100};
  ShapeParams pause = ResolveShape(ImageShape::Pause, size, 0, 0, 1, 1);
  EXPECT_EQ(ShapeCoverage(pause, {0, 0}), 0) << "the gap between the bars";
  EXPECT_EQ(ShapeCoverage(pause, {-19, 0}), 1) << "the left bar";
  EXPECT_EQ(ShapeCoverage(pause, {19, 20}), 1) << "the right bar";
  EXPECT_EQ(ShapeCoverage(pause, {19, 45}), 0) << "above the bars";

  ShapeParams skip = ResolveShape(ImageShape::Skip, size, 0, 0, 1, 1);
  EXPECT_EQ(ShapeCoverage(skip, {-30, 0}), 1) << "the first arrow";
  EXPECT_EQ(ShapeCoverage(skip, {15, 0}), 1) << "the second arrow";
  // The same x as the first arrow's sample but 28 px higher: covered on the centre line, empty
  // here.
  EXPECT_EQ(ShapeCoverage(skip, {-30, 28}), 0) << "the arrows narrow toward their tips";
  EXPECT_EQ(ShapeCoverage(skip, {48, 0}), 0) << "past the second tip";

  ShapeParams play = ResolveShape(ImageShape::Play, size, 0, 0, 1, 1);
  EXPECT_EQ(ShapeCoverage(play, {0, 0}), 1);
  EXPECT_EQ(ShapeCoverage(play, {-40, 0}), 0) << "left of its flat side";

  ShapeParams hint = ResolveShape(ImageShape::Hint, size, 0, 0, 1, 1);
  EXPECT_EQ(ShapeCoverage(hint, {0, 15}), 1) << "the glass";
  EXPECT_EQ(ShapeCoverage(hint, {0, -38}), 1) << "the base";
  // The same height as the base sample, 25 px to the left.
  EXPECT_EQ(ShapeCoverage(hint, {-25, -38}), 0) << "the base is narrower than the glass";
}

TEST(UiShape, TheOutlineLiesInsideTheEdge) {
  ShapeParams s = ResolveShape(ImageShape::Circle, {100, 100}, 0, 4, 1, 1);
  // The outline fills the ring from radius 46 to 50. x = 48 lies in it, and x = 30 is well inside
  // the fill.
  EXPECT_NEAR(OutlineAmount(s, {48, 0}), 1, 1e-3f) << "within 4 px of the edge";
  EXPECT_NEAR(OutlineAmount(s, {30, 0}), 0, 1e-3f) << "the fill inside it";
  ShapeParams none = ResolveShape(ImageShape::Circle, {100, 100}, 0, 0, 1, 1);
  // With a width of zero nothing is drawn as outline, even 1 px from the edge.
  EXPECT_EQ(OutlineAmount(none, {49, 0}), 0);
}

TEST(TextShadow, DrawnUnderLightTextOnlyScaledAndFaded) {
  UiScene ui;
  Text& t = ui.Element("label", {0, 0}, {100, 20}).AddComponent<Text>();
  t.color = {0.9f, 0.88f, 0.8f, 0.5f};
  // The argument is the canvas scale. It multiplies the offset but leaves the colour alone.
  auto s = t.Shadow(2);
  ASSERT_TRUE(s) << "on by default";
  EXPECT_FLOAT_EQ(s->offset.x, t.shadowOffset.x * 2);
  EXPECT_FLOAT_EQ(s->offset.y, t.shadowOffset.y * 2);
  EXPECT_FLOAT_EQ(s->color.a, t.shadowColor.a * 0.5f) << "fades with its text";

  t.color = {0.2f, 0.2f, 0.2f, 1};
  EXPECT_FALSE(t.Shadow(1)) << "dark text on a light box needs none";
  t.color = Color::White();
  // The text colour is opaque white here, so this shows that the tint's alpha also counts toward
  // whether the text is visible.
  t.tint = {1, 1, 1, 0};
  EXPECT_FALSE(t.Shadow(1)) << "invisible text casts none";
  // The tint is restored first, so the switch alone can be the reason for the missing shadow.
  t.tint = Color::White();
  t.shadow = false;
  EXPECT_FALSE(t.Shadow(1));
}

TEST(SliderValueLabel, ShowsTheWholeSecondsLeftRoundedUp) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {{12.0f, "12 s"}, {11.2f, "12 s"}, {0.01f, "1 s"}, {0, "0 s"}, {-3, "0 s"}, {NAN, "0 s"}};
  // The unit is passed with its leading space, and Format appends it as it is.
  for (const Case& c : cases) EXPECT_EQ(SliderValueLabel::Format(c.value, " s"), c.text) << c.value;

  UiScene ui;
  ui.world.BeginBuild();
  SceneObject& bar = ui.Panel("bar", {0, 0}, {200, 20});
  auto& slider = bar.AddComponent<Slider>();
  // The range has to reach 30 for the 29.5 set below to survive clamping.
  slider.maxValue = 30;
  SceneObject& label = ui.Element("label", {0, 0}, {50, 20}, &bar);
  auto& text = label.AddComponent<Text>();
  label.AddComponent<SliderValueLabel>().slider = &slider;
  ui.world.EndBuild();
  slider.value(29.5f);
  // The label takes its text from the slider during a frame, so a step is needed between setting
  // the value and reading the text.
  ui.Step();
  EXPECT_EQ(text.text, "30 s");
  slider.value(4);
  ui.Step();
  EXPECT_EQ(text.text, "4 s") << "follows the bar each frame";
}

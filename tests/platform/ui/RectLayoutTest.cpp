// Anchors, pivots, sizes and canvas scaling give the screen rectangles a layout artist expects.
#include <gtest/gtest.h>

#include "tests/platform/ui/UiTestKit.h"

using namespace vesper;
using namespace vesper::testkit;

namespace {
// One element's settings and the screen rectangle they must give, in pixels from the bottom left.
// pos and size go into anchoredPosition and sizeDelta, so size is added to the span between the
// anchors and may be negative.
struct LayoutCase {
  const char* what;
  Vec2 anchorMin, anchorMax, pivot, pos, size;
  float scale;
  Rect expected;
};

// Compares each edge on its own within a thousandth of a pixel, so a failure shows which side is
// off and, through what, in which case.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.min.x, want.min.x, 1e-3) << what;
  EXPECT_NEAR(got.min.y, want.min.y, 1e-3) << what;
  EXPECT_NEAR(got.max.x, want.max.x, 1e-3) << what;
  EXPECT_NEAR(got.max.y, want.max.y, 1e-3) << what;
}
}  // namespace

TEST(RectLayout, AnchorsPivotAndSizeOnA1280x720Canvas) {
  // The size is the anchors' span plus sizeDelta, and the pivot then sits on the anchor point. For
  // the stretched case, 1280 - 20 = 1260 wide around x = 640 gives 10 to 1270. For the offset
  // pivot (0, 1), the top-left corner lands on the centre (640, 360).
  const LayoutCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, 1, {{590, 335}, {690, 385}}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, 1, {{10, 20}, {110, 70}}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, 1, {{10, 10}, {1270, 710}}},
      {"top-right, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {40, 40}, 1, {{1235, 675}, {1275, 715}}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}, 1, {{0, 620}, {1280, 720}}},
      {"offset pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}, 1, {{640, 310}, {740, 360}}},
      {"scaled about the pivot",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       2,
       {{540, 310}, {740, 410}}},
  };
  for (const LayoutCase& c : cases) {
    UiScene ui;
    SceneObject& o = ui.world.CreateObject(c.what, &ui.canvas->transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.sizeDelta = c.size;
    rt.anchoredPosition(c.pos);
    // Scaling keeps the pivot fixed: 100 by 50 at scale 2 becomes 200 by 100 around (640, 360), so
    // x runs from 540 to 740.
    o.transform().SetLocalScale({c.scale, c.scale, 1});
    ExpectRect(rt.ScreenRect(), c.expected, c.what);
  }
}

TEST(RectLayout, ChildrenLayOutInTheirParentAndFollowItsScale) {
  UiScene ui;
  SceneObject& parent = ui.Element("parent", {100, 100}, {200, 100});
  SceneObject& child = ui.world.CreateObject("child", &parent.transform());
  auto& rt = child.AddComponent<RectTransform>();
  // The parent covers x 100 to 300 and y 100 to 200. Anchors from 0.5 to 1 take its right half,
  // 200 to 300, and the height 100 - 20 = 80 is centred, giving 110 to 190.
  rt.anchorMin = {0.5f, 0};
  rt.anchorMax = {1, 1};
  rt.sizeDelta = {0, -20};
  ExpectRect(rt.ScreenRect(), {{200, 110}, {300, 190}}, "right half, 10 in from top and bottom");
  // Distances from the parent's corner at (100, 100) are halved: x 200 becomes 150, 300 becomes
  // 200, and y 190 becomes 145.
  parent.transform().SetLocalScale({0.5f, 0.5f, 1});  // pivot at the parent's bottom-left
  ExpectRect(rt.ScreenRect(), {{150, 105}, {200, 145}}, "scaled parent");
}

TEST(RectLayout, ScaleWithScreenSizeBlendsWidthAndHeight) {
  UiScene ui;
  auto& canvas = *ui.canvas->GetComponent<Canvas>();
  canvas.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  canvas.referenceResolution = {1920, 1080};
  SceneObject& o = ui.world.CreateObject("centred", &ui.canvas->transform());
  auto& rt = o.AddComponent<RectTransform>();
  rt.sizeDelta = {300, 150};
  // 1280 / 1920 and 720 / 1080 are both 2/3, so the blend between width and height has no
  // influence yet.
  EXPECT_NEAR(canvas.ScaleFactor(), 2.0f / 3, 1e-5);
  ExpectRect(rt.ScreenRect(), {{540, 310}, {740, 410}}, "two thirds of the reference size");

  ui.world.System<UiSystem>().SetScreenSize({1280, 1080});  // width ratio 2/3, height ratio 1
  canvas.matchWidthOrHeight = 0.5f;
  // The blend works on powers, not on a plain average: (2/3)^0.5 times 1^0.5 is about 0.816, where
  // the average would be 0.833.
  EXPECT_NEAR(canvas.ScaleFactor(), std::sqrt(2.0f / 3), 1e-5);
  // At 1 only the height counts, and 1080 / 1080 is 1.
  canvas.matchWidthOrHeight = 1;
  EXPECT_NEAR(canvas.ScaleFactor(), 1, 1e-5);
}

TEST(RectLayout, ElementsOutsideACanvasHaveNoScreenRectangle) {
  UiScene ui;
  SceneObject& loose = ui.world.CreateObject("loose");
  auto& rt = loose.AddComponent<RectTransform>();
  // Layout reports the lack of a canvas with an empty optional, and ScreenRect turns that into an
  // empty rectangle. The local rect still has its default size, since it needs no canvas here.
  EXPECT_FALSE(rt.Layout().has_value());
  EXPECT_EQ(rt.ScreenRect(), Rect{});
  EXPECT_EQ(rt.rect().size(), (Vec2{100, 100}));
}

// Sliders, drop-downs and scroll views: values, their callbacks, and scrolling with inertia.
#include <gtest/gtest.h>

#include "platform/core/Asset.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "tests/platform/ui/UiTestKit.h"

using namespace vesper;
using namespace vesper::testkit;

// The listener hears the value after clamping and rounding, and only when that result differs from
// the one held before.
TEST(Slider, ValueIsClampedRoundedAndReportedOnlyWhenItChanges) {
  UiScene ui;
  ui.world.BeginBuild();  // as a scene load sets fields: the value before the range
  SceneObject& o = ui.Panel("slider", {100, 100}, {200, 20});
  auto& s = o.AddComponent<Slider>();
  s.value(7);
  s.maxValue = 10;
  ui.world.EndBuild();
  EXPECT_FLOAT_EQ(s.value(), 7) << "a value set before its range survives the load";

  std::vector<float> heard;
  s.onValueChanged.AddListener([&](const Value& v) { heard.push_back(float(v.AsFloat())); });
  s.value(12);
  s.value(12);
  s.value(-3);
  // 12 is clamped to 10 and reported. The second 12 clamps to the same 10 and stays silent, and -3
  // clamps to 0, so three sets give two calls.
  EXPECT_EQ(heard, (std::vector<float>{10, 0}));
  s.wholeNumbers = true;
  s.value(2.6f);
  EXPECT_FLOAT_EQ(s.value(), 3);
  s.SetValueWithoutNotify(5);
  // The third call came from 2.6 rounding to 3. SetValueWithoutNotify moved the value to 5 without
  // adding a fourth.
  EXPECT_EQ(heard.size(), 3u);

  // Pressing at three quarters of the track sets three quarters of the range.
  s.wholeNumbers = false;
  // The track runs from x = 100 to 300, so x = 250 is 150 / 200 = 0.75 of the range 0 to 10, which
  // is 7.5. Whole numbers have to be off by now, or 7.5 could not be held.
  ui.Tap({250, 110});
  EXPECT_NEAR(s.value(), 7.5f, 1e-4);
  EXPECT_NEAR(heard.back(), 7.5f, 1e-4);
  s.interactable(false);
  // On a live slider x = 120 would give 1, so an unchanged 7.5 shows that the press was ignored.
  ui.Tap({120, 110});
  EXPECT_NEAR(s.value(), 7.5f, 1e-4);
}

TEST(Dropdown, ChoosingAnEntryOfTheOpenListSetsTheValue) {
  UiScene ui;
  SceneObject& o = ui.Panel("dropdown", {100, 400}, {200, 40});
  SceneObject& caption = ui.Element("caption", {0, 0}, {200, 40}, &o);
  auto& label = caption.AddComponent<Text>();
  // The caption fills the whole control, so it is taken out of hit-testing to let taps land on the
  // drop-down itself.
  label.raycastTarget = false;
  auto& d = o.AddComponent<Dropdown>();
  d.options = {"Off", "Top banner", "Smart banner", "Custom"};
  d.captionText = Ref<Text>(&label);
  std::vector<int> heard;
  d.onValueChanged.AddListener([&](const Value& v) { heard.push_back(int(v.AsInt())); });

  // An index past the end is clamped to the last of the four options, 3, and the caption follows
  // the clamped value. Setting 3 again is then no change.
  d.value(9);
  EXPECT_EQ(d.value(), 3);
  EXPECT_EQ(label.text, "Custom");
  d.value(3);
  EXPECT_EQ(heard, std::vector<int>{3}) << "no callback without a change";

  ui.Tap({150, 420});
  ASSERT_TRUE(d.IsExpanded());
  ASSERT_EQ(d.items().size(), 4u);
  // Entry 1 lies one entry height under the top of the list, which starts at the control's bottom.
  Rect entry = d.items()[1]->GetComponent<RectTransform>()->ScreenRect();
  // The control's bottom edge is at y = 400 and y grows upward, so entry 0 takes the first
  // itemHeight below it and entry 1 begins where that ends.
  EXPECT_NEAR(entry.max.y, 400 - d.itemHeight, 1e-3);
  ui.Tap(entry.center());
  // One tap on an entry closes the list, stores its index, reports it once and updates the
  // caption.
  EXPECT_FALSE(d.IsExpanded());
  EXPECT_EQ(d.value(), 1);
  EXPECT_EQ(heard, (std::vector<int>{3, 1}));
  EXPECT_EQ(label.text, "Top banner");

  ui.Tap({150, 420});
  ASSERT_TRUE(d.IsExpanded());
  ui.Tap({1000, 100});  // anywhere else closes it without a choice
  EXPECT_FALSE(d.IsExpanded());
  EXPECT_EQ(heard.size(), 2u);
}

namespace {
// A view 400 px wide over content 2000 px wide, scrolling sideways only. The content's x therefore
// runs from 0 at the start to 400 - 2000 = -1600 at the end, the limit that the tests below count
// with.
struct ScrollFixture {
  UiScene ui;
  ScrollView* sv = nullptr;
  RectTransform* content = nullptr;
  ScrollFixture() {
    SceneObject& view = ui.Panel("view", {0, 0}, {400, 400});
    sv = &view.AddComponent<ScrollView>();
    SceneObject& c = ui.Panel("content", {0, 0}, {2000, 400}, &view);
    content = c.GetComponent<RectTransform>();
    sv->content = Ref<RectTransform>(content);
    sv->vertical = false;
  }
  // Goes negative as the content moves left and shows more of its right side.
  float x() const { return content->anchoredPosition().x; }
};
}  // namespace

TEST(ScrollView, AFlickKeepsGlidingAndSlowsDownWithInertia) {
  ScrollFixture f;
  // The finger stays down (release is false) so that position and velocity can be read before the
  // glide starts. The touch-up is fed by hand further on.
  f.ui.Drag({300, 200}, {100, 200}, 4, false);  // 200 px in four frames: 3000 px/s at the end
  float released = f.x();
  EXPECT_NEAR(released, -200, 1e-3) << "the content follows the finger from where it went down";
  EXPECT_LT(f.sv->velocity.x, -1000);
  float v0 = f.sv->velocity.x;
  Input::FeedTouchUp(1, {100, 200});
  f.ui.Step(30);
  EXPECT_LT(f.x(), released - 100) << "kept moving after release";
  // The velocity is negative, so greater means closer to zero: from -3000, for example, it must
  // have risen above -1800 after half a second.
  EXPECT_GT(f.sv->velocity.x, v0 * 0.6f) << "and slowed down";
  f.ui.Step(600);
  // Ten more seconds must bring the velocity to exactly zero, not just to a small remainder.
  EXPECT_EQ(f.sv->velocity.x, 0);
  EXPECT_GE(f.x(), -1600) << "never past the end of the content";
  // The normalized position is the share of the 1600 px of travel already used: 0 at the start, 1
  // at the end.
  EXPECT_NEAR(f.sv->normalizedPosition().x, (-f.x()) / 1600, 1e-4);
}

TEST(ScrollView, WithoutInertiaTheContentStopsOnRelease) {
  ScrollFixture f;
  f.sv->inertia = false;
  f.ui.Drag({300, 200}, {100, 200}, 4);
  f.ui.Step(10);
  EXPECT_NEAR(f.x(), -200, 1e-3);
  EXPECT_EQ(f.sv->velocity, Vec2{});
}

TEST(ScrollView, ClampedContentStopsAtItsEndsAndNormalizedPositionMovesIt) {
  ScrollFixture f;
  f.ui.Drag({100, 200}, {390, 200}, 3);  // dragging right past the start
  // The content already sits at its start, so the 290 px pull to the right must leave it there.
  EXPECT_NEAR(f.x(), 0, 1e-3);
  f.sv->normalizedPosition({1, 0});
  EXPECT_NEAR(f.x(), -1600, 1e-3);
  // With no limits the 50 px drag adds to the end position, -1600 - 50 = -1650, which clamping
  // would have held at -1600. Inertia is off so that nothing is added after release.
  f.sv->movementType = ScrollMovementType::Unrestricted;
  f.sv->inertia = false;
  f.ui.Drag({100, 200}, {50, 200}, 3);
  EXPECT_NEAR(f.x(), -1650, 1e-3);
}

TEST(Image, FillAmountStaysInRangeAndNativeSizeComesFromTheSprite) {
  UiScene ui;
  auto& img = *ui.Panel("icon", {0, 0}, {10, 10}).GetComponent<Image>();
  img.fillAmount(1.5f);
  EXPECT_EQ(img.fillAmount(), 1);
  img.fillAmount(-1);
  EXPECT_EQ(img.fillAmount(), 0);

  auto sprite = std::make_shared<Sprite>();
  sprite->rect = {0, 0, 64, 32};
  // The sprite goes into the cache under its path first, so that the Asset built from the same
  // path below finds this one.
  AssetCache::Put<Sprite>("sprites/test-selected.sprite.json", sprite);
  img.sprite = Asset<Sprite>("sprites/test-selected.sprite.json");
  img.SetNativeSize();
  EXPECT_EQ(img.GetComponent<RectTransform>()->sizeDelta, (Vec2{64, 32}));
}

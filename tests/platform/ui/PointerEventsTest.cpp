// Hit-testing and pointer dispatch: what lies on top gets the tap, clicks need press and release
// on the same control, and drags taken by a scroll view cancel the press under them.
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollView.h"
#include "tests/platform/ui/UiTestKit.h"

using namespace vesper;
using namespace vesper::testkit;

namespace {
// The listener captures this, so a Clicks object must stay alive and in place for as long as a
// button it watches can be clicked.
struct Clicks {
  int count = 0;
  void Watch(Button& b) {
    b.onClick.AddListener([this] { ++count; });
  }
};

// Records drag events heard on its object, the way a paged list beside a scroll view does.
class DragRecorder : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
 public:
  std::vector<std::string> events;
  void OnBeginDrag(const PointerEvent&) override { events.push_back("begin"); }
  void OnDrag(const PointerEvent&) override {
    // Repeated drag events collapse into one entry, so a drag reads begin, drag, end however many
    // frames it lasts.
    if (events.empty() || events.back() != "drag") events.push_back("drag");
  }
  void OnEndDrag(const PointerEvent&) override { events.push_back("end"); }
};

// Panel brings the Image that hit-testing finds and that the button tints, so the Button is added
// on top of a panel rather than a bare element.
Button& MakeButton(UiScene& ui, const std::string& name, Vec2 corner, Vec2 size, SceneObject* parent = nullptr) {
  SceneObject& o = ui.Panel(name, corner, size, parent);
  return o.AddComponent<Button>();
}
}  // namespace

TEST(PointerEvents, APanelOverAButtonCatchesTheTap) {
  UiScene ui;
  Clicks under, onTop;
  Button& covered = MakeButton(ui, "covered", {100, 100}, {200, 100});
  under.Watch(covered);
  // Created after the button under the same canvas, the panel is drawn over it, and its 640 by 720
  // area contains the tap point.
  SceneObject& panel = ui.Panel("panel", {0, 0}, {640, 720});

  ui.Tap({200, 150});
  EXPECT_EQ(under.count, 0) << "a plain image panel blocks the button under it";

  panel.GetComponent<Image>()->raycastTarget = false;
  ui.Tap({200, 150});
  EXPECT_EQ(under.count, 1) << "a panel that takes no pointer input lets the tap through";

  panel.GetComponent<Image>()->raycastTarget = true;
  // The same panel now has a click handler of its own, so it counts the tap instead of merely
  // blocking it.
  onTop.Watch(panel.AddComponent<Button>());
  ui.Tap({200, 150});
  EXPECT_EQ(onTop.count, 1);
  EXPECT_EQ(under.count, 1);

  panel.SetActive(false);
  ui.Tap({200, 150});
  EXPECT_EQ(under.count, 2) << "a hidden panel covers nothing";
}

// The sort order is compared before the place in the scene, so the second canvas lies underneath
// although it was created later.
TEST(PointerEvents, CanvasSortOrderBeatsSceneOrder) {
  UiScene ui;
  Clicks low, high;
  low.Watch(MakeButton(ui, "low", {0, 0}, {100, 100}));
  SceneObject& second = ui.world.CreateObject("Second canvas");
  second.AddComponent<Canvas>().sortOrder = -1;  // later in the scene but drawn first
  SceneObject& b = ui.world.CreateObject("high", &second.transform());
  auto& rt = b.AddComponent<RectTransform>();
  // Anchors and pivot at the bottom left put the button's corner at the origin. Its size stays at
  // the default 100 by 100, so it covers the tap at (50, 50) just as the other button does.
  rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
  b.AddComponent<Image>();
  high.Watch(b.AddComponent<Button>());
  ui.Tap({50, 50});
  EXPECT_EQ(low.count, 1);
  EXPECT_EQ(high.count, 0);
}

TEST(PointerEvents, EqualSortOrdersTakeTapsInSceneOrderWhateverOrderTheCanvasesCameIn) {
  UiScene ui;  // its canvas is first in the scene
  Clicks first, second;
  first.Watch(MakeButton(ui, "first", {0, 0}, {100, 100}));
  // Neither canvas sets a sort order, so only their places in the scene decide which button is on
  // top.
  SceneObject& other = ui.world.CreateObject("Second canvas");
  Canvas& otherCanvas = other.AddComponent<Canvas>();
  SceneObject& b = ui.world.CreateObject("second", &other.transform());
  auto& rt = b.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
  b.AddComponent<Image>();
  second.Watch(b.AddComponent<Button>());
  // The first canvas enabled again comes in last; the scene still puts it underneath.
  ui.canvas->GetComponent<Canvas>()->SetEnabled(false);
  ui.canvas->GetComponent<Canvas>()->SetEnabled(true);
  ui.Tap({50, 50});
  EXPECT_EQ(second.count, 1) << "later in the scene lies on top";
  EXPECT_EQ(first.count, 0);

  // Moving the second canvas to the front of the scene puts it underneath, so the same tap now
  // reaches the first button.
  other.transform().SetSiblingIndex(0);  // now first in the scene
  ui.Tap({50, 50});
  EXPECT_EQ(first.count, 1);
  otherCanvas.SetEnabled(false);
  ui.Tap({50, 50});
  EXPECT_EQ(first.count, 2) << "a disabled canvas takes nothing";
  EXPECT_EQ(second.count, 1);
}

TEST(PointerEvents, TextOnAButtonPassesTheClickToTheButtonAndMasksClip) {
  UiScene ui;
  Clicks clicks;
  Button& button = MakeButton(ui, "button", {100, 100}, {200, 100});
  clicks.Watch(button);
  // The label covers the whole button and takes the hit, but has no click handler, so the search
  // goes up to its parent.
  ui.Panel("label", {0, 0}, {200, 100}, &button.object());  // a child graphic on top of it
  ui.Tap({150, 150});
  EXPECT_EQ(clicks.count, 1) << "the nearest click handler upward from the hit gets the click";

  SceneObject& window = ui.Element("window", {500, 500}, {100, 100});
  window.AddComponent<RectMask>();
  Clicks clipped;
  // The window spans x 500 to 600 and the button, 150 to the right of its corner, spans 650 to
  // 750. A tap at x = 700 is inside the button's own rectangle but outside the mask.
  clipped.Watch(MakeButton(ui, "scrolled away", {150, 0}, {100, 100}, &window));
  ui.Tap({700, 550});
  EXPECT_EQ(clipped.count, 0) << "outside the mask";
  // With the mask off the same tap counts, which shows that clipping, not the button's position,
  // stopped the first one.
  window.GetComponent<RectMask>()->SetEnabled(false);
  ui.Tap({700, 550});
  EXPECT_EQ(clipped.count, 1);
}

TEST(PointerEvents, ClickNeedsAnInteractableButtonAndAReleaseOverIt) {
  UiScene ui;
  Clicks clicks;
  Button& b = MakeButton(ui, "b", {100, 100}, {200, 100});
  clicks.Watch(b);
  Image& img = *b.GetComponent<Image>();

  // Touches are fed by hand instead of through Tap so that the pressed state and tint can be
  // checked between press and release.
  Input::FeedTouchDown(1, {150, 150});
  ui.Step();
  EXPECT_TRUE(b.pressed());
  EXPECT_EQ(img.tint, b.pressedColor);
  Input::FeedTouchUp(1, {150, 150});
  ui.Step();
  EXPECT_FALSE(b.pressed());
  EXPECT_EQ(clicks.count, 1);

  // The tint changes as soon as interactable is set. No frame is stepped between the call and the
  // check.
  b.interactable(false);
  EXPECT_EQ(img.tint, b.disabledColor);
  ui.Tap({150, 150});
  EXPECT_EQ(clicks.count, 1) << "not interactable";
  EXPECT_FALSE(b.pressed());
  b.interactable(true);
  EXPECT_EQ(img.tint, b.normalColor);

  // The press begins on the button, which ends at (300, 200), and the release at (600, 600) is off
  // it, so no click follows.
  ui.Drag({150, 150}, {600, 600}, 3);
  EXPECT_EQ(clicks.count, 1) << "released elsewhere";

  // Press and release fed before the same frame still click, one frame apart.
  Input::FeedTouchDown(2, {150, 150});
  Input::FeedTouchUp(2, {150, 150});
  // Two frames are needed here: the press is handled in the first and the release in the second.
  ui.Step(2);
  EXPECT_EQ(clicks.count, 2);

  // A mouse click works the same way.
  Input::FeedMousePosition({150, 150});
  // The position is fed before the button goes down, so the press lands on the control.
  Input::FeedMouseButton(0, true);
  ui.Step();
  Input::FeedMouseButton(0, false);
  ui.Step();
  EXPECT_EQ(clicks.count, 3);
}

TEST(PointerEvents, DraggingAScrollViewCancelsTheButtonPressedInItsContent) {
  UiScene ui;
  SceneObject& view = ui.Panel("view", {0, 0}, {400, 400});
  view.AddComponent<RectMask>();
  auto& sv = view.AddComponent<ScrollView>();
  // The recorder shares its object with the scroll view, so both must receive the same drag for
  // the event list to fill.
  auto& listener = view.AddComponent<DragRecorder>();
  SceneObject& content = ui.Element("content", {0, 0}, {1200, 400}, &view);
  sv.content = Ref<RectTransform>(content.GetComponent<RectTransform>());
  sv.vertical = false;
  // Without inertia the content stays where the finger left it, so the offset can be compared with
  // the drag distance.
  sv.inertia = false;
  Clicks clicks;
  clicks.Watch(MakeButton(ui, "card", {50, 50}, {300, 300}, &content));

  ui.Drag({200, 200}, {100, 200}, 5);
  // At release the card has moved with the content to x -50 to 250, so the finger at x = 100 is
  // still over it. Only the cancelled press explains the missing click.
  EXPECT_EQ(clicks.count, 0);
  EXPECT_NEAR(content.GetComponent<RectTransform>()->anchoredPosition().x, -100, 1e-3);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"begin", "drag", "end"}))
      << "the other components on the scroll view hear the drag too";

  // After the first drag the card still covers x = 200, so this short drag starts and ends on it.
  ui.Drag({200, 200}, {205, 200}, 2);  // below the drag threshold: still a click
  EXPECT_EQ(clicks.count, 1);
}

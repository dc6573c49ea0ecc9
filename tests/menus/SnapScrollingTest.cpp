// The carousel's snap: card positions from the layout, the nearest card with ties to the lower
// index, and the 400 px/s line between keeping the inertia and snapping.
#include <vector>

#include "menus/SnapScrolling.h"
#include "platform/ui/ScrollView.h"
#include "tests/menus/MenusFixture.h"

using namespace vesper;
using vesper::test::MenusTest;

namespace {

class SnapScrollingTest : public MenusTest {
 protected:
  // Three 320-wide cards 60 apart: centred with the content at 0, -380 and -760.
  void SetUp() override {
    MenusTest::SetUp();
    SceneObject& viewObj = ui.Panel("Carousel", {0, 200}, {1280, 340});
    view = &viewObj.AddComponent<ScrollView>();
    view->vertical = false;
    view->movementType = ScrollMovementType::Unrestricted;
    SceneObject& content = ui.Element("Content", {640, 170}, {320, 230}, &viewObj);
    contentRect = content.GetComponent<RectTransform>();
    view->content = contentRect;
    snap = &content.AddComponent<SnapScrolling>();
    snap->panOffset = 60;
    snap->scrollRect = view;
    for (int i = 0; i < 3; ++i) {
      SceneObject& card = ui.Element("Card" + std::to_string(i), {0, 0}, {320, 230}, &content);
      snap->instPans.push_back(card.ref());
    }
    snap->panPrefab = snap->instPans[0]->GetComponent<RectTransform>();
    ui.Step();
    // The scroll view's own glide would change the velocity before the carousel reads it; with
    // it switched off each frame sees exactly the velocity set here.
    view->SetEnabled(false);
  }
  void At(float x, Vec2 velocity = {}) {
    contentRect->anchoredPosition({x, 0});
    view->velocity = velocity;
  }

  ScrollView* view = nullptr;
  RectTransform* contentRect = nullptr;
  SnapScrolling* snap = nullptr;
};

TEST_F(SnapScrollingTest, CardsLineUpAndTheNearestWinsWithTiesToTheLowerIndex) {
  ASSERT_EQ(snap->panCount, 3);
  EXPECT_EQ(snap->pansPos, (std::vector<Vec2>{{0, 0}, {-380, 0}, {-760, 0}}));
  EXPECT_FLOAT_EQ(snap->instPans[2]->transform().localPosition().x, 760);

  struct {
    float at;
    int want;
  } cases[] = {{-189.9f, 0}, {-190, 0}, {-190.1f, 1}, {-570, 1}, {-570.1f, 2}, {-2000, 2}, {300, 0}};
  for (const auto& c : cases) {
    At(c.at);
    ui.Step();
    EXPECT_EQ(snap->selectedPanID, c.want) << "content at " << c.at;
  }
}

TEST_F(SnapScrollingTest, SnapsAtFourHundredPixelsPerSecondOrLessAndKeepsInertiaAbove) {
  const float t = snap->snapSpeed * ui.world.time().fixedDeltaTime;
  const float eased = t * t * (3 - 2 * t);
  struct {
    float speed;
    bool snaps, inertiaAfter;
  } cases[] = {
      {401, false, true},                        // still flying
      {400.5f, false, true}, {400, true, true},  // the snap runs, the inertia is left as it was
      {399, true, false},                        // slow enough: inertia off as well
      {-399, true, false},                       // either direction
      {-1000, false, true},
  };
  for (const auto& c : cases) {
    At(-100, {c.speed, 0});
    view->inertia = true;
    ui.Step();
    float want = c.snaps ? -100 + (0 - -100) * eased : -100;
    EXPECT_NEAR(contentRect->anchoredPosition().x, want, 1e-3f) << c.speed << " px/s";
    EXPECT_EQ(view->inertia, c.inertiaAfter) << c.speed << " px/s";
  }
}

}  // namespace

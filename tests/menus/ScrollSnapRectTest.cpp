// The paged list: page positions from the window width, the fast-swipe rules (shorter than the
// time, longer than the distance, shorter than a page), and the lock display it keeps in step
// with the page, whichever way the page was reached.
#include "menus/ScrollSnapRect.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "tests/menus/MenusFixture.h"

using namespace vesper;
using vesper::test::MenusTest;

namespace {

// Builds a paged list whose window is kPage wide, moves it by simulated drags or by its next and
// previous calls, and checks where it comes to rest. The width is also the distance between pages,
// so the expected positions follow from it. The same page index drives the arrows and the play
// button, while the saved "Unlocked_Levels" value decides which cards show their lock. That value
// has to be in the store before Build, which runs the list's first frame.
constexpr float kPage = 1080;

class ScrollSnapRectTest : public MenusTest {
 protected:
  // A 1080-wide window over `pages` pages; each page is a card with its open look and its lock.
  void Build(int pages) {
    SceneObject& listObj = ui.Panel("List", {100, 100}, {kPage, 500});
    view = &listObj.AddComponent<ScrollView>();
    view->vertical = false;
    // Without inertia the scroll view adds no glide of its own, so the resting position comes from
    // the list.
    view->inertia = false;
    SceneObject& content = ui.Element("Content", {0, 0}, {0, 0}, &listObj);
    auto* rt = content.GetComponent<RectTransform>();
    // Centred anchors and pivot make positions count from the middle of the window, which PageAt
    // relies on.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition({0, 0});
    contentRect = rt;
    view->content = rt;
    list = &listObj.AddComponent<ScrollSnapRect>();
    for (int i = 0; i < pages; ++i) {
      SceneObject& card = ui.Element("Page" + std::to_string(i), {0, 0}, {400, 300}, &content);
      auto* crt = card.GetComponent<RectTransform>();
      crt->anchorMin = crt->anchorMax = crt->pivot = {0.5f, 0.5f};
      // The order matters: the open look becomes child 0 and the lock child 1, and the tests find
      // the lock with GetChild(1).
      ui.world.CreateObject("Open", &card.transform());
      ui.world.CreateObject("Lock", &card.transform());
      list->Levels.push_back(card.ref());
    }
    play = &ui.Panel("Play", {0, 0}, {100, 50}).AddComponent<Button>();
    list->Select_Btn = play->object().ref();
    list->prevButton = ui.Panel("Prev", {0, 600}, {50, 50}).ref();
    list->nextButton = ui.Panel("Next", {60, 600}, {50, 50}).ref();
    // The first frame runs after the cards and buttons are assigned, so the list starts with
    // everything in place.
    ui.Step();
  }
  float Content() const { return contentRect->anchoredPosition().x; }
  // The content position that centres page `i`. With 4 pages it gives 1620, 540, -540 and -1620; a
  // card's own position inside the content is the negative of this.
  static float PageAt(int i, int pages) { return (pages * kPage) / 2 - kPage / 2 - i * kPage; }
  // A drag of `d` pixels to the left (negative: to the right) taking `seconds` of real time.
  void Swipe(float d, float seconds) {
    PointerEvent e{};
    list->OnBeginDrag(e);
    list->OnDrag(e);
    // The content is moved by hand because the pointer event stays zeroed. A positive `d` lowers
    // x, which brings the next page in.
    contentRect->anchoredPosition({Content() - d, 0});
    // The small slack keeps rounding in the summed frame times from adding one more frame, which
    // matters for rows close to 0.3 s.
    for (float t = 0; t < seconds - 1e-4f; t += testkit::kDt) ui.Step();
    list->OnDrag(e);
    list->OnEndDrag(e);
  }
  void Settle() { ui.Step(90); }

  ScrollView* view = nullptr;
  RectTransform* contentRect = nullptr;
  ScrollSnapRect* list = nullptr;
  Button* play = nullptr;
};

TEST_F(ScrollSnapRectTest, PagesSitOneWindowApartAndTheListStartsOnItsFirstPage) {
  Build(3);
  ASSERT_EQ(list->pageCount(), 3);
  EXPECT_FLOAT_EQ(contentRect->sizeDelta.x, 3 * kPage);
  for (int i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(list->Levels[i]->GetComponent<RectTransform>()->anchoredPosition().x, -PageAt(i, 3)) << i;
  EXPECT_FLOAT_EQ(Content(), PageAt(0, 3));
  EXPECT_EQ(list->currentPage(), 0);
}

TEST_F(ScrollSnapRectTest, OnlyAShortFastSwipeTurnsExactlyOnePage) {
  // From page 0 at 1620, a 400 px drag ends at 1220, 400 from page 0 and 680 from page 1, so
  // turning the page there proves the fast rule. A 1700 px drag ends at -80, 460 from page 2 and
  // 620 from page 1, so the nearest is 2.
  struct {
    const char* what;
    int from;
    float d, seconds;
    int want;
  } cases[] = {
      {"150 px in 0.2 s", 0, 150, 0.2f, 1},
      {"the same in 0.4 s settles on the nearer page", 0, 150, 0.4f, 0},
      {"400 px fast: one page, though page 0 is nearer", 0, 400, 0.2f, 1},
      {"just over 0.3 s is slow", 0, 400, 0.32f, 0},
      {"just under 0.3 s is fast", 0, 400, 0.28f, 1},
      {"100 px is not more than the threshold", 0, 100, 0.1f, 0},
      {"101 px is", 0, 101, 0.1f, 1},
      {"backwards", 2, -150, 0.2f, 1},
      {"past the first page the clamp keeps it", 0, -150, 0.2f, 0},
      {"longer than a page is never fast: the nearest", 0, 1700, 0.1f, 2},
  };
  Build(4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The list is shared by the rows, so each one first walks from where the last ended to its own
    // start, letting every glide finish.
    while (list->currentPage() != c.from) {
      list->currentPage() < c.from ? list->NextScreen() : list->PreviousScreen();
      Settle();
    }
    Swipe(c.d, c.seconds);
    Settle();
    EXPECT_EQ(list->currentPage(), c.want);
    EXPECT_FLOAT_EQ(Content(), PageAt(c.want, 4));
    EXPECT_FALSE(list->gliding());
  }
}

TEST_F(ScrollSnapRectTest, PlayIsOnlyOfferedOnOpenPagesHoweverThePageWasReached) {
  Build(3);
  // A fresh install: only the first card is open.
  EXPECT_FALSE(list->Levels[0]->transform().GetChild(1)->object().activeSelf());
  EXPECT_TRUE(list->Levels[1]->transform().GetChild(1)->object().activeSelf());
  EXPECT_TRUE(play->interactable());
  EXPECT_FALSE(list->prevButton->activeSelf());
  EXPECT_TRUE(list->nextButton->activeSelf());

  // With 3 pages the content goes from 1080 to 380, which is 380 from page 1 and 700 from page 0.
  Swipe(700, 1.0f);  // slow, onto the locked second page
  Settle();
  ASSERT_EQ(list->currentPage(), 1);
  EXPECT_FALSE(play->interactable());
  EXPECT_TRUE(list->prevButton->activeSelf());

  list->NextScreen();
  // Checked without settling: the arrows follow the new page at once, not the end of the glide.
  EXPECT_FALSE(list->nextButton->activeSelf());  // the last page
  list->Unlock_All_Levels();
  EXPECT_EQ(store.GetInt("Unlocked_Levels"), 9);
  // The page has not changed since the unlock, so the button must be refreshed by the unlock
  // itself.
  EXPECT_TRUE(play->interactable());
  for (auto& card : list->Levels) EXPECT_FALSE(card->transform().GetChild(1)->object().activeSelf());
  EXPECT_EQ(LogCount("All level Unlocked Alll"), 1);
}

TEST_F(ScrollSnapRectTest, ADamagedUnlockCountOpensTheFirstPageAndIsNamedOnce) {
  store.SetString("Unlocked_Levels", "lots");
  Build(3);
  // Build has already read the damaged value once; this second pass must not log it again.
  list->Unlocker();
  EXPECT_FALSE(list->Levels[0]->transform().GetChild(1)->object().activeSelf());
  EXPECT_TRUE(list->Levels[1]->transform().GetChild(1)->object().activeSelf());
  EXPECT_EQ(LogCount("saved \"Unlocked_Levels\" is text (\"lots\")"), 1);
  EXPECT_EQ(store.GetString("Unlocked_Levels"), "lots");
}

TEST_F(ScrollSnapRectTest, PastTheLastPageIsAllOpenNotDamage) {
  store.SetInt("Unlocked_Levels", 40);
  Build(3);
  for (auto& card : list->Levels) EXPECT_FALSE(card->transform().GetChild(1)->object().activeSelf());
  // The bare key name is searched for, so a message about it in any wording would fail here.
  EXPECT_EQ(LogCount("Unlocked_Levels"), 0);
}

TEST_F(ScrollSnapRectTest, AOnePageListShowsOnlyThePreviousButton) {
  // A single page is both first and last. The last-page rule hides the next button, but the
  // previous one stays, unlike on the first page of a longer list.
  Build(1);
  EXPECT_TRUE(list->prevButton->activeSelf());
  EXPECT_FALSE(list->nextButton->activeSelf());
}

}  // namespace

// The rate-us popup: its completion arrives on the main loop with the pressed button; rating
// opens the link through the device service; the review flow.
#include "platform/ads/ReviewPopup.h"
#include "platform/core/World.h"
#include "tests/platform/ads/AdsFixture.h"

namespace vesper::ads::test {
namespace {

using ReviewTest = AdsTest;

// Show, Answer and a world step make one round: the step drains the executor, and only then does
// the listener run, on the main thread.
TEST_F(ReviewTest, TheButtonPressedReachesListenersOnTheMainLoop) {
  World world;
  int token = ReviewPopup::SubscribeCompleted([this](ReviewResult r) { Note(ReviewResultName(r)); });
  struct Case {
    ReviewResult press;
    bool answered;
  } cases[] = {{ReviewResult::Rated, true}, {ReviewResult::RemindLater, true}, {ReviewResult::Declined, false}};
  for (const Case& c : cases) {
    // The fifth text is the decline button's label. Left empty there is no such button, so
    // Answer(Declined) returns false and the popup stays open.
    ReviewPopup::Show({"Like this game?", "Please rate it.", "Rate Now", "Later", "", "https://example.com/app"});
    EXPECT_TRUE(AdsSdk::coversGame());
    // Opening the link shows up in the log, so older lines are cleared to make sure a match comes
    // from this answer.
    Log::Clear();
    EXPECT_EQ(ReviewPopup::Answer(c.press), c.answered);  // no decline button here
    world.Step(0.1f);
    if (c.press == ReviewResult::Rated) {
      bool opened = false;
      for (const auto& l : Log::Lines()) opened |= l.text.find("https://example.com/app") != std::string::npos;
      EXPECT_TRUE(opened);
    }
  }
  EXPECT_EQ(events(), (std::vector<std::string>{"rated", "later"}));
  for (auto id : threads()) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_TRUE(ReviewPopup::open());  // declining needs a decline button: still up
  ReviewPopup::UnsubscribeCompleted(token);
  // Now with a decline label, so the same answer is accepted.
  ReviewPopup::Show({"Again?", "", "Rate", "Later", "No thanks", ""});
  EXPECT_TRUE(ReviewPopup::Answer(ReviewResult::Declined));
  world.Step(0.1f);
  EXPECT_EQ(events().size(), 2u);  // unsubscribed
}

// Launching before a request has answered shows nothing but still calls the completion, so a
// caller waiting on it can carry on. The completion does not say which button was pressed.
TEST_F(ReviewTest, ReviewFlowShowsOnceReadyAndReportsItsEnd) {
  ReviewPopup::LaunchReviewFlow([this] { Note("done unready"); });
  Advance(0);
  EXPECT_EQ(events(), std::vector<std::string>{"done unready"});
  EXPECT_FALSE(ReviewPopup::open());
  ReviewPopup::RequestReviewFlow([this](std::optional<AdvertError> e) { Note(e ? "error" : "ready"); });
  Advance(1);
  ReviewPopup::LaunchReviewFlow([this] { Note("done"); });
  ASSERT_TRUE(ReviewPopup::open());
  EXPECT_TRUE(ReviewPopup::Answer(ReviewResult::RemindLater));
  Advance(0);
  EXPECT_EQ(events(), (std::vector<std::string>{"done unready", "ready", "done"}));
}

}  // namespace
}  // namespace vesper::ads::test

// Full-screen adverts: loads answer after the latency with the seed's fill and the configured
// failure code, on the SDK thread; showing, closing, rewards only when watched to the end; a
// destroyed advert on screen stays up and keeps reporting.
#include <algorithm>
#include <type_traits>

#include "platform/ads/FullScreenAdvert.h"
#include "tests/platform/ads/AdsFixture.h"

namespace vesper::ads::test {
namespace {

// The helpers are public because FillPattern, a free function, calls them on the fixture.
class FullScreenTest : public AdsTest {
 public:
  /// Loads one advert of T and returns it (null when the load failed, with the error kept).
  template <class T>
  std::shared_ptr<T> Load(const std::string& unit = "unit/test") {
    std::shared_ptr<T> out;
    // Writes to `out` by reference, so the load has to answer during the Advance below. A
    // successful load also clears the lastError of an earlier failure.
    auto done = [&](std::shared_ptr<T> ad, std::optional<AdvertError> err) {
      out = ad;
      lastError = err;
    };
    // AppOpenAdvert::Load takes an orientation as well. With `if constexpr` the branch not taken
    // is never instantiated, so the two signatures can live in one template.
    if constexpr (std::is_same_v<T, AppOpenAdvert>) {
      T::Load(unit, ScreenOrientation::LandscapeLeft, {}, done);
    } else {
      T::Load(unit, {}, done);
    }
    // Moves on by exactly the configured latency, so the helper keeps working after Configure has
    // changed it.
    Advance(AdsSdk::config().latency);
    return out;
  }
  /// Subscribes every event of `ad` to Note.
  void Watch(FullScreenAdvert& ad) {
    AdvertEvents ev;
    ev.opened = [this] { Note("opened"); };
    ev.closed = [this] { Note("closed"); };
    ev.impression = [this] { Note("impression"); };
    ev.clicked = [this] { Note("clicked"); };
    ev.failedToShow = [this](const AdvertError& e) { Note("failed " + std::string(ErrorCodeName(e.code))); };
    ev.paid = [this](const PaidValue& v) { Note("paid " + v.currencyCode); };
    ad.SetEvents(ev);
  }
  // Subscribes to the close alone, so the reward tests can compare whole event lists without the
  // opened, impression and paid entries.
  AdvertEvents Closed() {
    AdvertEvents ev;
    ev.closed = [this] { Note("closed"); };
    return ev;
  }
  void Configure(double fill, double latency, uint64_t seed = 1, AdErrorCode fail = AdErrorCode::NoFill) {
    AdsConfig cfg;
    cfg.fill = fill;
    cfg.latency = latency;
    cfg.seed = seed;
    cfg.fail = fail;
    AdsSdk::Configure(cfg);
  }
  std::optional<AdvertError> lastError;
};

// The time adds up to 1.9 s and then 2.0 s against a latency of 2, so a load is due as soon as the
// clock reaches its time, not after it.
TEST_F(FullScreenTest, LoadAnswersAfterTheLatencyOnTheSdkThread) {
  Configure(1, 2);
  InterstitialAdvert::Load("unit/i", {}, [&](std::shared_ptr<InterstitialAdvert> ad, std::optional<AdvertError> err) {
    Note(ad && !err ? "loaded" : "failed");
  });
  Advance(1.9);
  EXPECT_TRUE(events().empty());
  Advance(0.1);
  ASSERT_EQ(events(), std::vector<std::string>{"loaded"});
  // The test thread called Advance, yet the callback ran on another one. Callbacks that touch
  // scene objects must therefore go through MainLoopExecutor.
  EXPECT_NE(threads()[0], std::this_thread::get_id());
}

// Which of 40 loads fill, as a string of 1 and 0.
std::string FillPattern(FullScreenTest& t, double fill, uint64_t seed) {
  // Configure restarts the seed's sequence, so each pattern starts from the same point whatever
  // was loaded before.
  t.Configure(fill, 0.5, seed);
  std::string pattern;
  for (int i = 0; i < 40; ++i) pattern += t.Load<InterstitialAdvert>() ? '1' : '0';
  return pattern;
}

// The same seed must give the same 40 results and another seed different ones.
TEST_F(FullScreenTest, TheSeedDecidesWhichLoadsFill) {
  std::string a = FillPattern(*this, 0.5, 7);
  EXPECT_EQ(FillPattern(*this, 0.5, 7), a);  // configuring again restarts the seed's sequence
  EXPECT_NE(FillPattern(*this, 0.5, 8), a);
  auto ones = std::count(a.begin(), a.end(), '1');
  // A fill of 0.5 should give about 20 of 40. The bounds accept 9 to 31, wide enough for an uneven
  // seed but not for a fill that is ignored.
  EXPECT_GT(ones, 8);
  EXPECT_LT(ones, 32);
  // At the ends the seed no longer matters: 0 never fills and 1 always does.
  EXPECT_EQ(FillPattern(*this, 0, 7), std::string(40, '0'));
  EXPECT_EQ(FillPattern(*this, 1, 7), std::string(40, '1'));
}

// The numbers are part of the reported text: NoFill with code 3 reads "Code: 3, Message: No fill.,
// Domain: vesper.ads". A change to the enum's values or to the messages shows up here.
TEST_F(FullScreenTest, FailedLoadsReportTheConfiguredCode) {
  struct Case {
    AdErrorCode code;
    int number;
    const char* message;
  } cases[] = {{AdErrorCode::NoFill, 3, "No fill."},
               {AdErrorCode::NetworkError, 2, "Network error."},
               {AdErrorCode::InvalidRequest, 1, "Invalid request."},
               {AdErrorCode::InternalError, 0, "Internal error."}};
  for (const Case& c : cases) {
    Configure(0, 0.5, 1, c.code);
    EXPECT_EQ(Load<RewardedAdvert>(), nullptr);
    ASSERT_TRUE(lastError);
    EXPECT_EQ(lastError->Code(), c.number);
    EXPECT_EQ(lastError->ToString(),
              "Code: " + std::to_string(c.number) + ", Message: " + c.message + ", Domain: vesper.ads");
  }
  // An empty unit id is the caller's mistake, whatever the fill.
  Configure(1, 0.5);
  EXPECT_EQ(Load<AppOpenAdvert>(""), nullptr);
  ASSERT_TRUE(lastError);
  EXPECT_EQ(lastError->code, AdErrorCode::InvalidRequest);
}

// State and events move separately. Show and CloseAdvert change what is on screen at once, while
// the callbacks wait for the next Advance. That is why openAdvert is checked before each
// Advance(0) and the events after it.
TEST_F(FullScreenTest, ShownAdvertOpensRecordsAnImpressionAndClosesWhenClosed) {
  auto ad = Load<InterstitialAdvert>();
  ASSERT_TRUE(ad);
  Watch(*ad);
  EXPECT_TRUE(ad->CanShow());
  ad->Show();
  // On screen at once (the game's input stops this frame); the events follow on the SDK thread.
  ASSERT_TRUE(AdsSdk::openAdvert());
  EXPECT_EQ(AdsSdk::openAdvert()->format, AdFormat::Interstitial);
  EXPECT_TRUE(AdsSdk::coversGame());
  // An advert is good for one showing, so CanShow turns false as soon as it is up.
  EXPECT_FALSE(ad->CanShow());
  Advance(0);
  EXPECT_EQ(events(), (std::vector<std::string>{"opened", "impression", "paid USD"}));
  EXPECT_TRUE(AdsSdk::ClickAdvert());
  EXPECT_TRUE(AdsSdk::CloseAdvert(true));
  EXPECT_FALSE(AdsSdk::openAdvert());
  Advance(0);
  EXPECT_EQ(events(), (std::vector<std::string>{"opened", "impression", "paid USD", "clicked", "closed"}));
  for (auto id : threads()) EXPECT_NE(id, std::this_thread::get_id());
  auto units = AdsSdk::AdUnits();
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0].impressions, 1);
  EXPECT_EQ(units[0].state, "closed");
}

// Both cases stay up for the same second and differ only in the flag given to CloseAdvert, so the
// flag decides the reward. When there is one, it arrives before "closed".
TEST_F(FullScreenTest, RewardOnlyWhenWatchedToTheEnd) {
  struct Case {
    bool watched;
    std::vector<std::string> events;
  } cases[] = {{true, {"reward coins 25", "closed"}}, {false, {"closed"}}};
  AdsConfig cfg;
  cfg.reward = 25;
  AdsSdk::Configure(cfg);
  for (const Case& c : cases) {
    events_.clear();
    auto ad = Load<RewardedAdvert>();
    ASSERT_TRUE(ad);
    ad->SetEvents(Closed());
    // The amount is the configured reward of 25. The cast to int keeps std::to_string from writing
    // decimals.
    ad->Show([this](const RewardItem& r) { Note("reward " + r.type + " " + std::to_string(int(r.amount))); });
    EXPECT_TRUE(AdsSdk::openAdvert()->rewarded);
    Advance(1);
    AdsSdk::CloseAdvert(c.watched);
    Advance(0);
    EXPECT_EQ(events(), c.events) << "watched " << c.watched;
  }
}

// With nobody to close it, a headless advert counts down `close` seconds and ends as watched, so
// the reward is paid. Here 2.9 of 3 s leave 0.1 remaining, and the next 0.1 closes it.
TEST_F(FullScreenTest, HeadlessAdvertClosesItselfOnceWatched) {
  AdsSdk::SetHeadless(true);
  AdsConfig cfg;
  cfg.close = 3;
  AdsSdk::Configure(cfg);
  auto ad = Load<RewardedInterstitialAdvert>();
  ASSERT_TRUE(ad);
  ad->SetEvents(Closed());
  ad->Show([this](const RewardItem&) { Note("reward"); });
  Advance(2.9);
  EXPECT_TRUE(AdsSdk::openAdvert());
  // The remaining time comes from sums of doubles, so it is compared with a small tolerance.
  EXPECT_NEAR(AdsSdk::openAdvert()->remaining, 0.1, 1e-9);
  Advance(0.1);
  EXPECT_FALSE(AdsSdk::openAdvert());
  EXPECT_EQ(events(), (std::vector<std::string>{"reward", "closed"}));
}

// Once shown, the advert is kept alive by the SDK, not by its owner. Neither Destroy nor dropping
// the last outside pointer takes it down, and its events still arrive.
TEST_F(FullScreenTest, DestroyingTheAdvertOnScreenLeavesItUp) {
  auto ad = Load<InterstitialAdvert>();
  ASSERT_TRUE(ad);
  Watch(*ad);
  ad->Show();
  ad->Destroy();
  // Watches the object's lifetime without extending it, which shows at the end that the SDK let go
  // after the close.
  std::weak_ptr<InterstitialAdvert> weak = ad;
  ad.reset();  // the owner lets go, as a reload does
  Advance(1);
  EXPECT_TRUE(AdsSdk::openAdvert());
  AdsSdk::CloseAdvert(true);
  Advance(0);
  EXPECT_EQ(events().back(), "closed");
  EXPECT_TRUE(weak.expired());  // and then nothing holds it
}

// All three adverts are loaded before the first Show, so each refusal comes from the state of the
// advert or the screen and not from a failed load.
TEST_F(FullScreenTest, RefusedShowsReportWhy) {
  auto first = Load<InterstitialAdvert>();
  auto second = Load<AppOpenAdvert>();
  auto destroyed = Load<InterstitialAdvert>();
  ASSERT_TRUE(first && second && destroyed);
  Watch(*first);
  Watch(*second);
  Watch(*destroyed);
  first->Show();
  second->Show();  // while the first is up
  Advance(0);
  // The screen has to be free before the next two shows, or they could be refused for the advert
  // on it instead of for their own reasons.
  AdsSdk::CloseAdvert(true);
  first->Show();  // a second time
  destroyed->Destroy();
  destroyed->Show();
  Advance(0);
  std::vector<std::string> failures;
  // Looks for "failed" at the very start of each note, which drops the opened, impression, paid
  // and closed events of the first advert.
  for (const auto& e : events())
    if (e.rfind("failed", 0) == 0) failures.push_back(e);
  EXPECT_EQ(failures,
            (std::vector<std::string>{"failed advert_on_screen", "failed already_shown", "failed not_ready"}));
  EXPECT_FALSE(AdsSdk::openAdvert());
}

}  // namespace

}  // namespace vesper::ads::test

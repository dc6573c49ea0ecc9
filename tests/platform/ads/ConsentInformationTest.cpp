// The consent flow per configured status: update, form availability, showing the form, the
// user's answer, and the error paths.
#include "platform/ads/ConsentForm.h"
#include "platform/ads/ConsentInformation.h"
#include "tests/platform/ads/AdsFixture.h"

namespace vesper::ads::test {
namespace {

// Update and form load are separate requests, and each answers only once the clock has moved by
// the consent latency. The tests share this helper so that the update always comes first, because
// a form asked for earlier is refused.
class ConsentTest : public AdsTest {
 public:
  /// Updates, then loads a form; the form, or null.
  std::shared_ptr<ConsentForm> UpdateAndLoad() {
    ConsentInformation::RequestUpdate({},
                                      [this](std::optional<AdvertError> e) { Note(e ? "update failed" : "updated"); });
    Advance(ConsentInformation::latency());
    std::shared_ptr<ConsentForm> form;
    // The callback writes to a local by reference, so it has to run before this function returns.
    // The Advance below delivers it.
    ConsentForm::Load([&](std::shared_ptr<ConsentForm> f, std::optional<AdvertError> e) {
      form = f;
      Note(e ? "load failed" : "loaded");
    });
    Advance(ConsentInformation::latency());
    return form;
  }
};

// The configured status is what the next update will report, not the current one, which stays
// Unknown until then. Only NotRequired and Obtained allow ad requests, yet a form can be loaded
// under each of the four.
TEST_F(ConsentTest, EachStatusAsTheUpdateReportsIt) {
  struct Case {
    ConsentStatus status;
    bool canRequestAds;
  } cases[] = {{ConsentStatus::Required, false},
               {ConsentStatus::NotRequired, true},
               {ConsentStatus::Obtained, true},
               {ConsentStatus::Unknown, false}};
  for (const Case& c : cases) {
    // Each case needs a fresh SDK, or the status left by the case before would fail the Unknown
    // check below.
    AdsSdk::Reset();
    ConsentInformation::SetConfiguredStatus(c.status);
    EXPECT_EQ(ConsentInformation::status(), ConsentStatus::Unknown);  // until an update answers
    EXPECT_FALSE(ConsentInformation::IsConsentFormAvailable());
    auto form = UpdateAndLoad();
    EXPECT_EQ(ConsentInformation::status(), c.status) << ConsentStatusName(c.status);
    EXPECT_EQ(ConsentInformation::CanRequestAds(), c.canRequestAds) << ConsentStatusName(c.status);
    EXPECT_TRUE(form) << ConsentStatusName(c.status);
    EXPECT_FALSE(ConsentForm::formOpen());
  }
}

// Yes and no both count as an answer: either way the status becomes Obtained and ads may be
// requested. Only consentGiven tells the two apart.
TEST_F(ConsentTest, AnsweringTheRequiredFormObtainsConsent) {
  for (bool consent : {true, false}) {
    AdsSdk::Reset();
    // Reset restarts the SDK but not the fixture's own record, so the events of the first pass are
    // dropped by hand to keep the count below right.
    events_.clear();
    auto form = UpdateAndLoad();
    ASSERT_TRUE(form);
    form->Show([this](std::optional<AdvertError> e) { Note(e ? "show failed" : "closed"); });
    EXPECT_TRUE(ConsentForm::formOpen());
    EXPECT_TRUE(AdsSdk::coversGame());
    Advance(10);
    // The two events are "updated" and "loaded". Ten seconds on there is still no "closed", so the
    // form does not time out.
    EXPECT_EQ(events().size(), 2u);  // it waits for the user
    EXPECT_TRUE(ConsentForm::Answer(consent));
    Advance(0);
    EXPECT_EQ(events().back(), "closed");
    EXPECT_EQ(ConsentInformation::status(), ConsentStatus::Obtained);
    EXPECT_TRUE(ConsentInformation::CanRequestAds());
    EXPECT_EQ(ConsentInformation::consentGiven(), consent);
    // The answer is kept: a later update does not ask again.
    UpdateAndLoad();
    EXPECT_EQ(ConsentInformation::status(), ConsentStatus::Obtained);
    // The same form object again: a form can be shown once, and a second try reports an error
    // through the same callback instead of opening.
    form->Show([this](std::optional<AdvertError> e) { Note(e ? ErrorCodeName(e->code) : "closed"); });
    Advance(0);
    EXPECT_EQ(events().back(), "already_shown");
  }
}

// The queued error is meant for an update, so the form load that comes first does not use it up.
// That load fails for its own reason, with the consent domain, and the later RequestUpdate then
// receives NetworkError.
TEST_F(ConsentTest, ErrorsEndTheFlow) {
  ConsentInformation::FailNextUpdate({AdErrorCode::NetworkError, "Network error.", ""});
  ConsentForm::Load(
      [this](std::shared_ptr<ConsentForm> f, std::optional<AdvertError> e) { Note(!f && e ? e->domain : "loaded"); });
  Advance(1);
  EXPECT_EQ(events(), std::vector<std::string>{"vesper.consent"});  // no form before an update
  std::optional<AdvertError> error;
  ConsentInformation::RequestUpdate({}, [&](std::optional<AdvertError> e) { error = e; });
  Advance(1);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, AdErrorCode::NetworkError);
  // A failed update leaves everything as before the first one: status Unknown and no form to load.
  EXPECT_EQ(ConsentInformation::status(), ConsentStatus::Unknown);
  EXPECT_FALSE(ConsentInformation::IsConsentFormAvailable());
  EXPECT_FALSE(ConsentForm::Answer(true));  // no form on screen
}

}  // namespace
}  // namespace vesper::ads::test

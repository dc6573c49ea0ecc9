// The consent flow for each status the consent SDK can report, the form's answer, and errors.
#include "ads/GDPRScript.h"
#include "platform/ads/ConsentForm.h"
#include "platform/ads/ConsentInformation.h"
#include "tests/ads/AdsFixture.h"

using namespace vesper;
using namespace vesper::ads;

namespace {

using GDPRScriptTest = AdsFixture;

TEST_F(GDPRScriptTest, TheFormIsShownOnlyWhileConsentIsRequired) {
  struct Case {
    ConsentStatus status;
    bool shown;
  };
  for (Case c : {Case{ConsentStatus::Unknown, false}, Case{ConsentStatus::NotRequired, false},
                 Case{ConsentStatus::Required, true}, Case{ConsentStatus::Obtained, false}}) {
    SCOPED_TRACE(ConsentStatusName(c.status));
    ResetAdverts();
    Log::Clear();
    // Set before the component is created, since the flow starts from the component by itself and
    // the test makes no further call to begin it.
    ConsentInformation::SetConfiguredStatus(c.status);
    GDPRScript& g = world.CreateObject("Consent").AddComponent<GDPRScript>();
    Run(1);
    // The form is loaded and kept for all four statuses; what depends on the status is whether it
    // is then shown.
    EXPECT_EQ(Count("Consent form loaded"), 1);
    EXPECT_TRUE(g._consentForm);
    EXPECT_EQ(ConsentForm::formOpen(), c.shown);
    // The request named the debug geography and the configured test device.
    ConsentRequestParameters sent = ConsentInformation::lastParameters();
    EXPECT_FALSE(sent.tagForUnderAgeOfConsent);
    EXPECT_EQ(sent.debugSettings.geography, DebugGeography::EEA);
    EXPECT_EQ(sent.debugSettings.testDeviceHashedIds, std::vector<std::string>{AdIds::ConsentTestDeviceId});
    world.Destroy(g.object());
    Frames(1);
  }
}

TEST_F(GDPRScriptTest, AnsweringTheFormLoadsAFreshOneThatStaysHidden) {
  ConsentInformation::SetConfiguredStatus(ConsentStatus::Required);
  GDPRScript& g = world.CreateObject("Consent").AddComponent<GDPRScript>();
  Run(1);
  ASSERT_TRUE(ConsentForm::formOpen());
  // Kept for comparison, because the answer makes the script replace its form.
  auto shown = g._consentForm;
  // Answering moves the status from Required to Obtained, which is why the form loaded next stays
  // hidden.
  ASSERT_TRUE(ConsentForm::Answer(true));
  Run(1);
  EXPECT_EQ(ConsentInformation::status(), ConsentStatus::Obtained);
  EXPECT_EQ(Count("Consent form loaded"), 2);
  EXPECT_NE(g._consentForm, shown);
  EXPECT_FALSE(ConsentForm::formOpen());
  // Two more seconds would expose a flow that went on loading a new form after each one.
  Run(2);
  EXPECT_EQ(Count("Consent form loaded"), 2);  // the flow has ended
}

TEST_F(GDPRScriptTest, AnUpdateErrorIsLoggedAndEndsTheFlow) {
  AdvertError error;
  error.code = AdErrorCode::NetworkError;
  error.message = "offline";
  // Armed before the component exists, because the flow sends its update request without being
  // asked.
  ConsentInformation::FailNextUpdate(error);
  world.CreateObject("Consent").AddComponent<GDPRScript>();
  Run(1);
  // Added to the local copy after the error was handed over, so that ToString gives the text the
  // flow is expected to log.
  error.domain = "vesper.consent";  // the consent SDK's errors carry its own domain
  EXPECT_EQ(Errors(error.ToString()), 1);
  // The error stops the flow before the load step, so there is no form to show either.
  EXPECT_EQ(Count("Consent form loaded"), 0);
  EXPECT_FALSE(ConsentForm::formOpen());
}

}  // namespace

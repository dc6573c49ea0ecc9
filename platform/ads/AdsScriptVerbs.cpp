/*
 * Registers script commands that drive the offline adverts, the consent form and the review popup,
 * and "expect" commands that compare their state with what a script states. Each verb is a pair of
 * functions: one checks the arguments and returns an error text, empty when they are fine, and the
 * other acts on them. The acting half indexes arguments and unwraps parsed values without testing
 * them again, so it depends on the checking half having accepted the same arguments. Test adverts
 * and banners are held in one shared, locked store.
 */
#include "platform/ads/AdsScriptVerbs.h"

#include <charconv>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdsSdk.h"
#include "platform/ads/BannerAdvert.h"
#include "platform/ads/ConsentForm.h"
#include "platform/ads/ConsentInformation.h"
#include "platform/ads/FullScreenAdvert.h"
#include "platform/ads/ReviewPopup.h"
#include "platform/core/Log.h"
#include "platform/script/ScriptVerbs.h"

namespace vesper {

namespace {

using Args = std::vector<std::string>;

// Fills both report texts and returns false, so a verb can report a mismatch and end in a single
// return statement.
bool Fail(std::string& expected, std::string& found, std::string e, std::string f) {
  expected = std::move(e);
  found = std::move(f);
  return false;
}

// Puts split arguments back into one line for ParseAdsConfig, which accepts spaces as separators:
// "fill=0.5" and "seed=3" become "fill=0.5 seed=3".
std::string Joined(const Args& a, size_t from = 0) {
  std::string out;
  for (size_t i = from; i < a.size(); ++i) out += (out.empty() ? "" : " ") + a[i];
  return out;
}

// Looks at the first argument alone. In "fill=1 show" the whole line therefore goes to the
// settings parser, which refuses "show" for lacking an equals sign.
bool IsAdsConfig(const Args& a) { return !a.empty() && a[0].find('=') != std::string::npos; }

// What the test verbs made: kept here so they stay alive for the run.
struct TestAdverts {
  // Guards both lists: load callbacks add adverts from the SDK thread while the banner verbs
  // change their list from the script's side.
  std::mutex mutex;
  std::vector<std::shared_ptr<ads::FullScreenAdvert>> fullScreen;
  std::vector<std::shared_ptr<ads::BannerAdvert>> banners;
};
TestAdverts& Tests() {
  static TestAdverts t;
  return t;
}

// Banner is left out of the candidates, so "show banner" is refused when the arguments are
// checked.
std::optional<ads::AdFormat> ParseFullScreenFormat(const std::string& s) {
  for (auto fmt : {ads::AdFormat::Interstitial, ads::AdFormat::Rewarded, ads::AdFormat::RewardedInterstitial,
                   ads::AdFormat::AppOpen})
    if (s == ads::FormatName(fmt)) return fmt;
  return std::nullopt;
}

/// Loads a test advert of `format` and shows it as soon as it has loaded; each step is logged
/// (from the SDK thread, as an app's handlers would).
void ShowTestAdvert(ads::AdFormat format) {
  std::string unit = std::string("test/") + ads::FormatName(format);
  // Captures the format by value because it can run after ShowTestAdvert has returned. It takes
  // the base advert type, which lets one callback serve all four loaders.
  auto present = [format](std::shared_ptr<ads::FullScreenAdvert> ad, std::optional<ads::AdvertError> err) {
    const char* name = ads::FormatName(format);
    if (!ad) {
      Log::Info("ads: test %s failed to load: %s", name, err ? err->ToString().c_str() : "no advert");
      return;
    }
    {
      // The lock covers just the insertion, so showing the advert and running its handlers happen
      // without it. The stored pointer keeps the advert alive after this callback ends.
      std::lock_guard lock(Tests().mutex);
      Tests().fullScreen.push_back(ad);
    }
    ads::AdvertEvents ev;
    // The handlers hold the name as a bare pointer, so the text FormatName returns has to outlive
    // them.
    ev.opened = [name] { Log::Info("ads: test %s opened", name); };
    ev.impression = [name] { Log::Info("ads: test %s impression", name); };
    ev.clicked = [name] { Log::Info("ads: test %s clicked", name); };
    ev.closed = [name] { Log::Info("ads: test %s closed", name); };
    ev.failedToShow = [name](const ads::AdvertError& e) {
      Log::Info("ads: test %s failed to show: %s", name, e.ToString().c_str());
    };
    // Attached before Show so that no event raised while showing is missed.
    ad->SetEvents(ev);
    auto onReward = [](const ads::RewardItem& r) { Log::Info("ads: reward %s %g", r.type.c_str(), r.amount); };
    // Show differs by type: the rewarded kinds need a reward handler and the others take none. The
    // casts find the concrete type and so the matching call.
    if (auto* a = dynamic_cast<ads::InterstitialAdvert*>(ad.get())) a->Show();
    if (auto* a = dynamic_cast<ads::RewardedAdvert*>(ad.get())) a->Show(onReward);
    if (auto* a = dynamic_cast<ads::RewardedInterstitialAdvert*>(ad.get())) a->Show(onReward);
    if (auto* a = dynamic_cast<ads::AppOpenAdvert*>(ad.get())) a->Show();
  };
  switch (format) {
    case ads::AdFormat::Interstitial: ads::InterstitialAdvert::Load(unit, {}, present); break;
    case ads::AdFormat::Rewarded: ads::RewardedAdvert::Load(unit, {}, present); break;
    case ads::AdFormat::RewardedInterstitial: ads::RewardedInterstitialAdvert::Load(unit, {}, present); break;
    case ads::AdFormat::AppOpen:
      ads::AppOpenAdvert::Load(unit, ads::ScreenOrientation::LandscapeLeft, {}, present);
      break;
    // Present to complete the switch; ParseFullScreenFormat does not produce this value.
    case ads::AdFormat::Banner: break;
  }
}

std::optional<ads::AdPosition> ParsePosition(const std::string& s) {
  if (s == "top") return ads::AdPosition::Top;
  if (s == "bottom") return ads::AdPosition::Bottom;
  if (s == "center") return ads::AdPosition::Center;
  return std::nullopt;
}

// The script word "standard" stands for the Banner size, which is also what the banner verb uses
// when no size is given.
std::optional<ads::AdSize> ParseSize(const std::string& s) {
  if (s == "standard") return ads::AdSize::Banner();
  if (s == "full") return ads::AdSize::FullWidth();
  if (s == "medium") return ads::AdSize::MediumRectangle();
  return std::nullopt;
}

// Gives the empty case a word of its own, so "expect advert none" can be tested by the same string
// comparison as a format name.
std::string OpenAdvertName() {
  auto open = ads::AdsSdk::openAdvert();
  return open ? ads::FormatName(open->format) : "none";
}

void AddVerb(std::string name, std::string usage, int minArgs, int maxArgs,
             std::function<bool(ScriptContext&, const Args&, std::string&, std::string&)> run,
             std::function<std::string(const Args&)> check) {
  ScriptVerbs::Register(
      ScriptVerb{std::move(name), std::move(usage), minArgs, maxArgs, std::move(run), std::move(check)});
}

}  // namespace

void RegisterAdsScriptVerbs() {
  // Makes a repeated call return without registering the verbs a second time.
  static bool done = false;
  if (done) return;
  done = true;

  // The settings form takes a varying number of items, so the upper limit is passed as -1 and the
  // check function tests the exact count for every other form.
  AddVerb(
      "ads", "ads KEY=VALUE...|show FORMAT|banner POSITION [SIZE]|banner clear|close|skip|click|inspector open|close",
      1, -1,
      [](ScriptContext&, const Args& a, std::string& e, std::string& f) {
        if (IsAdsConfig(a)) {
          // Starts from the settings in force, so "ads fill=0" changes the fill rate and leaves
          // latency, seed and the rest as they were. Configure is reached only if the whole line
          // parses.
          ads::AdsConfig cfg = ads::AdsSdk::config();
          if (auto err = ads::ParseAdsConfig(Joined(a), cfg)) return Fail(e, f, "ads settings", *err);
          ads::AdsSdk::Configure(cfg);
          return true;
        }
        if (a[0] == "close" || a[0] == "skip") {
          // One call serves both words; the flag is true for "close" and false for "skip".
          if (ads::AdsSdk::CloseAdvert(a[0] == "close")) return true;
          return Fail(e, f, "a full-screen advert on screen to " + a[0], "none");
        }
        if (a[0] == "show") {
          // Unwrapped without a test because the check function lets "show" through only with a
          // known full-screen format.
          ShowTestAdvert(*ParseFullScreenFormat(a[1]));
          return true;
        }
        if (a[0] == "banner") {
          // Tested before the position is parsed, since "clear" is not a position and unwrapping
          // it would be invalid.
          if (a[1] == "clear") {
            std::lock_guard lock(Tests().mutex);
            // Banners are destroyed explicitly before their pointers are dropped, so they go even
            // if something else still shares ownership.
            for (auto& b : Tests().banners) b->Destroy();
            Tests().banners.clear();
            return true;
          }
          auto banner = ads::BannerAdvert::Create(
              "test/banner", a.size() > 2 ? *ParseSize(a[2]) : ads::AdSize::Banner(), *ParsePosition(a[1]));
          banner->Load({});
          // Taken after the banner has been created and asked to load, so neither call runs under
          // the lock.
          std::lock_guard lock(Tests().mutex);
          Tests().banners.push_back(banner);
          return true;
        }
        if (a[0] == "click") {
          if (ads::AdsSdk::ClickAdvert()) return true;
          return Fail(e, f, "a full-screen advert on screen to click", "none");
        }
        // Every other first word has returned by now, so this is "inspector" followed by "open" or
        // "close".
        if (a[1] == "open") {
          ads::AdsSdk::OpenAdInspector(nullptr);
          return true;
        }
        // Closing an inspector that is not open counts as a script failure, not as a step with no
        // effect.
        if (!ads::AdsSdk::inspectorOpen()) return Fail(e, f, "the ad inspector open", "it is closed");
        ads::AdsSdk::CloseAdInspector();
        return true;
      },
      [](const Args& a) -> std::string {
        if (IsAdsConfig(a)) {
          // A scratch copy with default values: the line is parsed for its errors alone and the
          // running settings stay untouched. The outcome is the same as in the real run, since no
          // item's validity depends on earlier settings.
          ads::AdsConfig cfg;
          auto err = ads::ParseAdsConfig(Joined(a), cfg);
          return err ? *err : "";
        }
        if ((a[0] == "close" || a[0] == "skip" || a[0] == "click") && a.size() == 1) return "";
        if (a[0] == "show" && a.size() == 2 && ParseFullScreenFormat(a[1])) return "";
        if (a[0] == "banner" && a.size() == 2 && a[1] == "clear") return "";
        // The count is tested first, so a[2] is read only when a third argument exists. A bare
        // "banner" fails here and gets the usage text.
        if (a[0] == "banner" && (a.size() == 2 || a.size() == 3) && ParsePosition(a[1]) &&
            (a.size() == 2 || ParseSize(a[2])))
          return "";
        if (a[0] == "inspector" && a.size() == 2 && (a[1] == "open" || a[1] == "close")) return "";
        return "expected KEY=VALUE items, show FORMAT, banner top|bottom|center [standard|full|medium], banner "
               "clear, close, skip, click, or inspector open|close";
      });

  AddVerb(
      "consent", "consent required|not_required|obtained|unknown|show|accept|decline|fail", 1, 1,
      [](ScriptContext&, const Args& a, std::string& e, std::string& f) {
        if (a[0] == "accept" || a[0] == "decline") {
          if (ads::ConsentForm::Answer(a[0] == "accept")) return true;
          return Fail(e, f, "a consent form on screen to " + a[0], "none");
        }
        if (a[0] == "show") {
          // The whole flow, as an app runs it: update, load a form, show it while required.
          ads::ConsentInformation::RequestUpdate({}, [](std::optional<ads::AdvertError> err) {
            if (err) return Log::Info("consent: update failed: %s", err->ToString().c_str());
            // Each stage starts from the previous one's callback. The verb itself reports success
            // once the update has been requested, so later failures appear in the log and do not
            // fail the script line.
            ads::ConsentForm::Load([](std::shared_ptr<ads::ConsentForm> form, std::optional<ads::AdvertError> err) {
              if (!form) return Log::Info("consent: form failed to load: %s", err ? err->ToString().c_str() : "");
              // A form that loads while consent is not required is dropped without being shown.
              if (ads::ConsentInformation::status() != ads::ConsentStatus::Required) return;
              // The closing handler captures the form, which keeps it alive while it is on screen.
              form->Show([form](std::optional<ads::AdvertError>) { Log::Info("consent: form closed"); });
            });
          });
          return true;
        }
        if (a[0] == "fail") {
          ads::ConsentInformation::FailNextUpdate(
              ads::AdvertError{ads::AdErrorCode::NetworkError, "Network error.", "vesper.consent"});
          return true;
        }
        // The words left over are the status names, and the check function has already made sure
        // this one parses.
        ads::ConsentInformation::SetConfiguredStatus(*ads::ParseConsentStatus(a[0]));
        return true;
      },
      [](const Args& a) -> std::string {
        if (ads::ParseConsentStatus(a[0]) || a[0] == "show" || a[0] == "accept" || a[0] == "decline" || a[0] == "fail")
          return "";
        return "expected required, not_required, obtained, unknown, show, accept, decline or fail";
      });

  AddVerb(
      "review", "review show|rate|later|decline", 1, 1,
      [](ScriptContext&, const Args& a, std::string& e, std::string& f) {
        if (a[0] == "show") {
          ads::ReviewPopup::Show(
              {"Like this game?", "Please take a moment to rate it.", "Rate", "Later", "No thanks", ""});
          return true;
        }
        // "decline" is the fallthrough case, which holds because the check function admits no
        // other word here.
        ads::ReviewResult r = a[0] == "rate"    ? ads::ReviewResult::Rated
                              : a[0] == "later" ? ads::ReviewResult::RemindLater
                                                : ads::ReviewResult::Declined;
        if (ads::ReviewPopup::Answer(r)) return true;
        // Tells two failures apart: a popup is up but did not accept this answer, or there is no
        // popup at all.
        return Fail(e, f, "the review popup on screen with a " + a[0] + " button",
                    ads::ReviewPopup::open() ? "no such button" : "none");
      },
      [](const Args& a) -> std::string {
        return a[0] == "show" || a[0] == "rate" || a[0] == "later" || a[0] == "decline"
                   ? ""
                   : "expected show, rate, later or decline";
      });

  AddVerb(
      "expect advert", "expect advert FORMAT|none", 1, 1,
      [](ScriptContext&, const Args& a, std::string& e, std::string& f) {
        std::string open = OpenAdvertName();
        if (open == a[0]) return true;
        return Fail(e, f, "full-screen advert " + a[0], open);
      },
      [](const Args& a) -> std::string {
        for (auto fmt : {ads::AdFormat::Interstitial, ads::AdFormat::Rewarded, ads::AdFormat::RewardedInterstitial,
                         ads::AdFormat::AppOpen})
          if (a[0] == ads::FormatName(fmt)) return "";
        return a[0] == "none" ? "" : "expected interstitial, rewarded, rewarded_interstitial, app_open or none";
      });

  AddVerb(
      "expect banners", "expect banners N", 1, 1,
      [](ScriptContext&, const Args& a, std::string& e, std::string& f) {
        // Counts the banners the SDK reports as drawn, not those in the test store, so one that
        // has been created but is not drawn does not count.
        size_t n = ads::AdsSdk::DrawnBanners().size();
        if (std::to_string(n) == a[0]) return true;
        return Fail(e, f, a[0] + " banners drawn", std::to_string(n));
      },
      [](const Args& a) -> std::string {
        int n = 0;
        auto [p, ec] = std::from_chars(a[0].data(), a[0].data() + a[0].size(), n);
        // The whole argument must be used up and not be negative: "3x" stops before its end, and
        // "-1" parses but fails the last test.
        return ec == std::errc() && p == a[0].data() + a[0].size() && n >= 0 ? "" : "expected a whole number";
      });

  AddVerb(
      "expect consent", "expect consent STATUS|form", 1, 1,
      [](ScriptContext&, const Args& a, std::string& e, std::string& f) {
        // Handled before the status comparison because "form" asks about the form on screen and is
        // not a status name.
        if (a[0] == "form") {
          if (ads::ConsentForm::formOpen()) return true;
          return Fail(e, f, "the consent form on screen", "none");
        }
        std::string now = ads::ConsentStatusName(ads::ConsentInformation::status());
        if (now == a[0]) return true;
        return Fail(e, f, "consent status " + a[0], now);
      },
      [](const Args& a) -> std::string {
        return ads::ParseConsentStatus(a[0]) || a[0] == "form" ? ""
                                                               : "expected required, not_required, obtained, "
                                                                 "unknown or form";
      });

  AddVerb(
      "expect review", "expect review shown|none", 1, 1,
      [](ScriptContext&, const Args& a, std::string& e, std::string& f) {
        bool shown = ads::ReviewPopup::open().has_value();
        // Compares two truth values, so one line covers both words: with no popup, "none" gives
        // false == false and passes, while "shown" gives false == true and fails.
        if (shown == (a[0] == "shown")) return true;
        return Fail(e, f, "review popup " + a[0], shown ? "shown" : "none");
      },
      [](const Args& a) -> std::string { return a[0] == "shown" || a[0] == "none" ? "" : "expected shown or none"; });
}

}  // namespace vesper

/*
 * Turns the ads SDK's state into a small UI world, paints it over the game's frame and sends
 * clicks on it back to the SDK. Draw and HitName both rebuild that world through Build, so the
 * picture and the hit test share one layout. Elements are known by name alone: Build assigns the
 * names, HitName finds the one under a point, HandleEvent pairs a press with a release on the same
 * name, and Click turns the name into an SDK call. Init has to succeed first; until then Draw,
 * HitName and HandleEvent do nothing.
 */
#include "app/window/AdOverlay.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/window/SdlInput.h"
#include "platform/ads/AdsSdk.h"
#include "platform/ads/ConsentForm.h"
#include "platform/ads/ReviewPopup.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace vesper::app {

namespace {

constexpr Color kBackdrop{0.02f, 0.02f, 0.03f, 0.93f};
constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kPanel{0.95f, 0.95f, 0.93f, 1};
constexpr Color kInk{0.1f, 0.1f, 0.12f, 1};
constexpr Color kButton{0.16f, 0.45f, 0.85f, 1};
constexpr Color kButtonOff{0.45f, 0.45f, 0.48f, 1};
constexpr Color kWhite = Color::White();

// Banners are not shown as a full-screen creative, so that case leaves the switch and shares the
// grey fallback.
Color CreativeColour(ads::AdFormat f) {
  switch (f) {
    case ads::AdFormat::Interstitial: return {0.18f, 0.36f, 0.62f, 1};
    case ads::AdFormat::Rewarded: return {0.55f, 0.36f, 0.12f, 1};
    case ads::AdFormat::RewardedInterstitial: return {0.45f, 0.22f, 0.5f, 1};
    case ads::AdFormat::AppOpen: return {0.15f, 0.48f, 0.35f, 1};
    case ads::AdFormat::Banner: break;
  }
  return {0.3f, 0.3f, 0.3f, 1};
}

const char* FormatTitle(ads::AdFormat f) {
  switch (f) {
    case ads::AdFormat::Banner: return "Banner";
    case ads::AdFormat::Interstitial: return "Interstitial";
    case ads::AdFormat::Rewarded: return "Rewarded";
    case ads::AdFormat::RewardedInterstitial: return "Rewarded interstitial";
    case ads::AdFormat::AppOpen: return "App open";
  }
  return "";
}

// Builds elements in screen pixels with a top-left origin (as the SDK places banners); the
// canvas itself is y-up.
struct Builder {
  World& world;
  SceneObject& canvas;
  int screenH;

  // Converts a distance from the top into the y of the element's bottom edge. On a screen 600
  // high, an element at top 20 with height 44 gets y = 600 - 20 - 44 = 536.
  SceneObject& Element(const std::string& name, float x, float top, float w, float h) {
    SceneObject& o = world.CreateObject(name, &canvas.transform());
    auto& rt = o.AddComponent<RectTransform>();
    // Anchors and pivot all at the bottom-left corner make the anchored position a plain pixel
    // offset, which the conversion below depends on.
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0, 0};
    rt.sizeDelta = {w, h};
    rt.anchoredPosition({x, float(screenH) - top - h});
    return o;
  }
  // With `hit` false the box is drawn but a click goes through to whatever lies beneath it.
  SceneObject& Box(const std::string& name, float x, float top, float w, float h, Color c, bool hit = true) {
    SceneObject& o = Element(name, x, top, w, h);
    auto& img = o.AddComponent<Image>();
    img.color = c;
    img.raycastTarget = hit;
    return o;
  }
  void Label(const std::string& text, float x, float top, float w, float h, int size, Color c,
             TextAnchor align = TextAnchor::MiddleCenter) {
    SceneObject& o = Element("label", x, top, w, h);
    auto& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.color = c;
    t.alignment = align;
    t.raycastTarget = false;  // the box underneath takes the click
  }
  // `on` changes only the colour. A grey button still takes the hit, so refusing the action is up
  // to Click.
  void Button(const std::string& name, const std::string& text, float x, float top, float w, float h, bool on = true) {
    Box(name, x, top, w, h, on ? kButton : kButtonOff);
    Label(text, x, top, w, h, 18, kWhite);
  }
};

// Rounds up so the countdown shows 1 until the time is really gone: 4.2 gives "5". The tiny
// subtraction keeps rounding noise just above a whole number, such as 3.0000000001, from showing
// as 4.
std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d", int(std::ceil(s - 1e-9)));
  return buf;
}

}  // namespace

AdOverlay::AdOverlay() = default;
AdOverlay::~AdOverlay() = default;

// The painter is required, the font is not: without it the overlay still runs, only with no text.
// ready_ is set last, so a failed painter leaves the overlay inert.
bool AdOverlay::Init(std::string* error) {
  if (!painter_.Init(error)) return false;
  std::string fontError;
  if (!font_.Load(Font::DefaultPath(), &fontError))
    Log::Warning("ad overlay: %s; adverts show no text", fontError.c_str());
  world_ = std::make_unique<World>();
  ready_ = true;
  return true;
}

// Lays out everything the SDK has open, back to front: banners, review popup, consent form,
// advert, inspector. Within each block the backdrop comes first and the labels follow their boxes,
// so the order of the calls is the stacking order.
void AdOverlay::Build(int width, int height) {
  World& w = *world_;
  // Objects from the previous build end here, so no reference to an element may be kept from one
  // build to the next.
  w.ClearScene();
  w.System<UiSystem>().SetScreenSize(Vec2(float(width), float(height)));
  SceneObject& canvasObj = w.CreateObject("AdOverlay");
  canvasObj.AddComponent<Canvas>();
  Builder b{w, canvasObj, height};
  const float W = float(width), H = float(height);

  for (const ads::DrawnBanner& banner : ads::AdsSdk::DrawnBanners()) {
    const auto& r = banner.rect;
    // The id travels in the name, as in "Banner#7", and Click reads it back from there.
    std::string name = "Banner#" + std::to_string(banner.id);
    b.Box(name, float(r.x), float(r.y), float(r.width), float(r.height), {0.12f, 0.5f, 0.55f, 0.95f});
    b.Label("Test banner " + std::to_string(r.width) + " x " + std::to_string(r.height), float(r.x), float(r.y),
            float(r.width), float(r.height), std::clamp(r.height / 3, 12, 22), kWhite);
  }

  if (auto review = ads::ReviewPopup::open()) {
    b.Box("ReviewBackdrop", 0, 0, W, H, kDim);
    // The panel is at most 520 wide and keeps 20 pixels free on each side: a width of 800 gives pw
    // 520 and px 140, a width of 400 gives pw 360 and px 20.
    float pw = std::min(520.f, W - 40), ph = 240, px = (W - pw) / 2, py = (H - ph) / 2;
    b.Box("ReviewPanel", px, py, pw, ph, kPanel);
    b.Label(review->title, px + 20, py + 16, pw - 40, 40, 26, kInk);
    b.Label(review->message, px + 20, py + 64, pw - 40, 80, 18, kInk);
    std::vector<std::pair<std::string, std::string>> buttons = {{"ReviewRate", review->rateButton},
                                                                {"ReviewLater", review->laterButton}};
    // An empty decline text means the popup has two buttons, not three.
    if (!review->declineButton.empty()) buttons.emplace_back("ReviewDecline", review->declineButton);
    // Shares out what is left after two margins of 20 and a gap of 10 between buttons. For a panel
    // of 520, two buttons are 235 wide each and three are about 153.
    float bw = (pw - 40 - 10 * float(buttons.size() - 1)) / float(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i)
      b.Button(buttons[i].first, buttons[i].second, px + 20 + float(i) * (bw + 10), py + ph - 64, bw, 44);
  }

  if (ads::ConsentForm::formOpen()) {
    b.Box("ConsentBackdrop", 0, 0, W, H, kDim);
    float pw = std::min(600.f, W - 40), ph = 280, px = (W - pw) / 2, py = (H - ph) / 2;
    b.Box("ConsentPanel", px, py, pw, ph, kPanel);
    b.Label("Your privacy choices", px + 20, py + 16, pw - 40, 40, 26, kInk);
    b.Label(
        "Vesper and its advertising partners would like to use data from this device to show you "
        "personalised adverts. You can change your mind later in the settings.",
        px + 20, py + 64, pw - 40, 110, 18, kInk);
    // The 50 is two margins of 20 and one gap of 10, so a panel of 600 has two buttons of 275.
    float bw = (pw - 50) / 2;
    b.Button("ConsentYes", "Consent", px + 20, py + ph - 64, bw, 44);
    b.Button("ConsentNo", "Do not consent", px + 30 + bw, py + ph - 64, bw, 44);
  }

  if (auto ad = ads::AdsSdk::openAdvert()) {
    b.Box("AdBackdrop", 0, 0, W, H, kBackdrop);
    // The creative takes 70% of each side up to a cap, then is centred: 1000 x 600 gives 700 x 420
    // at (150, 90).
    float cw = std::min(W * 0.7f, 900.f), ch = std::min(H * 0.7f, 520.f), cx = (W - cw) / 2, cy = (H - ch) / 2;
    b.Box("AdCreative", cx, cy, cw, ch, CreativeColour(ad->format));
    b.Label("Test advert", cx, cy + ch * 0.18f, cw, 60, 44, kWhite);
    b.Label(FormatTitle(ad->format), cx, cy + ch * 0.18f + 64, cw, 36, 26, kWhite);
    b.Label(ad->unitId, cx, cy + ch * 0.18f + 104, cw, 28, 18, {0.85f, 0.85f, 0.9f, 1});
    bool done = ad->remaining <= 0;
    if (ad->rewarded) {
      ads::AdsConfig cfg = ads::AdsSdk::config();
      char reward[96];
      std::snprintf(reward, sizeof reward, "Watch to the end to earn %g %s", cfg.reward, cfg.rewardType.c_str());
      b.Label(done ? "Reward earned" : reward, cx, cy + ch - 110, cw, 32, 22, kWhite);
      // Only a rewarded advert offers a way out before the countdown ends, and the button goes
      // once the reward is earned.
      if (!done) b.Button("AdSkip", "Skip (no reward)", cx + (cw - 220) / 2, cy + ch - 70, 220, 44);
    }
    // The countdown, large in the corner, then the close button once it has run out.
    b.Button("AdClose", done ? "Close  X" : "Close in " + Seconds(ad->remaining), W - 190, 20, 170, 48, done);
  }

  if (ads::AdsSdk::inspectorOpen()) {
    b.Box("InspectorBackdrop", 0, 0, W, H, {0.05f, 0.06f, 0.08f, 0.97f});
    b.Label("Ad inspector", 30, 20, W - 260, 44, 30, kWhite, TextAnchor::MiddleLeft);
    b.Button("InspectorClose", "Close", W - 190, 20, 170, 44);
    auto units = ads::AdsSdk::AdUnits();
    float y = 84;
    b.Label("Ad unit  |  format  |  last state  |  loads / failures / impressions  |  last error", 30, y, W - 60, 28,
            16, {0.7f, 0.75f, 0.8f, 1}, TextAnchor::MiddleLeft);
    y += 34;
    if (units.empty()) b.Label("No ad unit has been used yet.", 30, y, W - 60, 28, 18, kWhite, TextAnchor::MiddleLeft);
    for (const auto& u : units) {
      // Rows that would run off the bottom are left out. At a height of 600 they start at 118 and
      // the last one allowed begins at exactly 560, so 14 fit.
      if (y > H - 40) break;
      std::string line = u.unitId + "  |  " + ads::FormatName(u.format) + "  |  " + u.state + "  |  " +
                         std::to_string(u.loads) + " / " + std::to_string(u.failures) + " / " +
                         std::to_string(u.impressions) + "  |  " + (u.lastError.empty() ? "-" : u.lastError);
      // A row is red only while its latest state is "failed"; a unit that failed earlier and has
      // since loaded goes back to the normal colour.
      b.Box("InspectorRow", 24, y - 2, W - 48, 30,
            u.failures && u.state == "failed" ? Color{0.4f, 0.12f, 0.12f, 1} : Color{0.14f, 0.16f, 0.2f, 1}, false);
      b.Label(line, 30, y, W - 60, 26, 16, kWhite, TextAnchor::MiddleLeft);
      y += 34;
    }
  }
}

void AdOverlay::Draw(int width, int height) {
  if (!ready_ || width <= 0 || height <= 0) return;
  if (!ads::AdsSdk::coversGame() && ads::AdsSdk::DrawnBanners().empty()) return;
  Build(width, height);
  painter_.Draw(*world_, width, height, textures_, font_);
}

// Rebuilds the layout instead of using the last drawn one, so the answer follows the SDK's state
// and the size passed in now.
std::string AdOverlay::HitName(float x, float y, int width, int height) {
  if (!ready_) return "";
  if (!ads::AdsSdk::coversGame() && ads::AdsSdk::DrawnBanners().empty()) return "";
  Build(width, height);
  SceneObject* hit = world_->System<UiSystem>().Raycast(Vec2(x, y));
  return hit ? hit->name() : "";
}

// Names without an action, such as panels, backdrops and the empty string, fall through and do
// nothing.
void AdOverlay::Click(const std::string& name) {
  if (name == "AdClose") {
    // The close button works once the countdown has run out; that is watching to the end.
    if (auto ad = ads::AdsSdk::openAdvert(); ad && ad->remaining <= 0) ads::AdsSdk::CloseAdvert(true);
  } else if (name == "AdSkip") {
    // False tells the SDK that the advert was not watched to the end.
    ads::AdsSdk::CloseAdvert(false);
  } else if (name == "AdCreative") {
    ads::AdsSdk::ClickAdvert();
  } else if (name.rfind("Banner#", 0) == 0) {
    // Skips the seven characters of "Banner#". Digits must follow, as they do in the names Build
    // makes, because stoull throws on anything else.
    ads::AdsSdk::ClickAdvert(std::stoull(name.substr(7)));
  } else if (name == "ConsentYes" || name == "ConsentNo") {
    ads::ConsentForm::Answer(name == "ConsentYes");
  } else if (name == "ReviewRate") {
    ads::ReviewPopup::Answer(ads::ReviewResult::Rated);
  } else if (name == "ReviewLater") {
    ads::ReviewPopup::Answer(ads::ReviewResult::RemindLater);
  } else if (name == "ReviewDecline") {
    ads::ReviewPopup::Answer(ads::ReviewResult::Declined);
  } else if (name == "InspectorClose") {
    ads::AdsSdk::CloseAdInspector();
  }
}

bool AdOverlay::HandleEvent(const SDL_Event& e, int width, int height) {
  if (!ready_) return false;
  bool down = false;
  Vec2 p;
  Vec2 pixels{float(width), float(height)};
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // A touch also arrives as a finger event, so acting on its mouse copy would count it twice.
      // These events leave pressed_ alone, but are still kept from the game while something covers
      // it.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return ads::AdsSdk::coversGame();
      // SDL gives mouse positions in window units, which on a high-density display are fewer than
      // the pixels drawn. If the window cannot be found, the two are taken as equal.
      Vec2 units = pixels;
      if (SDL_Window* win = SDL_GetWindowFromID(e.button.windowID)) {
        int w = 0, h = 0;
        SDL_GetWindowSize(win, &w, &h);
        if (w > 0 && h > 0) units = {float(w), float(h)};
      }
      p = input_map::WindowToScreen({float(e.button.x), float(e.button.y)}, units, pixels);
      down = e.type == SDL_MOUSEBUTTONDOWN;
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
      // The reverse case: a finger event made from the mouse is dropped because the mouse event
      // itself is handled above.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
      // Finger positions run from 0 to 1 with y downwards, so y is flipped: 0.25 on a height of
      // 800 becomes 600.
      p = {e.tfinger.x * pixels.x, (1 - e.tfinger.y) * pixels.y};
      down = e.type == SDL_FINGERDOWN;
      break;
    default: return false;
  }
  // Read before Click runs, because the click may close the very thing that covers the game, and
  // that release must still count as taken.
  bool covered = ads::AdsSdk::coversGame();
  std::string name = HitName(p.x, p.y, width, height);
  if (down) {
    pressed_ = name;
  } else {
    // Sliding off before letting go cancels the click. Comparing names and not objects lets the
    // pair survive the rebuilds between press and release.
    if (!name.empty() && name == pressed_) Click(name);
    pressed_.clear();
  }
  return covered || !name.empty();
}

}  // namespace vesper::app

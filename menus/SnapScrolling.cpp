/*
 * Lays the cards out in a row once, then frame by frame picks the card closest to the content's
 * position, eases card sizes by distance and pulls the content to the picked card when the scroll
 * is slow. OnFirstFrame fills pansPos, which OnFrame uses for both picking and snapping, so it has
 * to run first. The pick reaches Select through selectedPanID.
 */
#include "menus/SnapScrolling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

using namespace vesper;

void SnapScrolling::Reflect(ComponentType& t) {
  t.Field("panCount", &SnapScrolling::panCount)
      .Field("panOffset", &SnapScrolling::panOffset)
      .Field("snapSpeed", &SnapScrolling::snapSpeed)
      .Field("scaleOffset", &SnapScrolling::scaleOffset)
      .Field("scaleSpeed", &SnapScrolling::scaleSpeed)
      .Field("panPrefab", &SnapScrolling::panPrefab)
      .Required()
      .Field("scrollRect", &SnapScrolling::scrollRect)
      .Required()
      .Field("instPans", &SnapScrolling::instPans)
      .Required()
      .Field("pansPos", &SnapScrolling::pansPos)
      .Field("selectedPanID", &SnapScrolling::selectedPanID)
      .Field("isScrolling", &SnapScrolling::isScrolling)
      .Field("dots", &SnapScrolling::dots)
      .Field("start_Event", &SnapScrolling::start_Event)
      .Field("Load", &SnapScrolling::Load)
      .Field("Select_Btn", &SnapScrolling::Select_Btn)
      .Op("Scrolling", &SnapScrolling::Scrolling)
      .Op("Select", &SnapScrolling::Select)
      .Op("Back", &SnapScrolling::Back)
      .Op("RateUs", &SnapScrolling::RateUs);
}

float SmoothStep(float from, float to, float t) {
  t = std::clamp(t, 0.f, 1.f);
  t = t * t * (3 - 2 * t);
  return from + (to - from) * t;
}

void SnapScrolling::OnFirstFrame() {
  // The card list decides the count, whatever was configured. Both arrays are sized before the
  // panPrefab check, so OnFrame can index them even when the layout is skipped.
  panCount = int(instPans.size());
  contentRect = Ref<RectTransform>(GetComponent<RectTransform>());
  pansPos.assign(panCount, Vec2{});
  pansScale.assign(panCount, Vec2{});
  if (!Require(panPrefab, "panPrefab")) return;
  for (int i = 1; i < panCount; ++i) {
    if (!instPans[i] || !instPans[i - 1]) continue;
    Vec3 prev = instPans[i - 1]->transform().localPosition();
    Vec3 own = instPans[i]->transform().localPosition();
    // The previous card has already been moved, so offsets add up: with width 300, panOffset 500
    // and the first card at 0, cards land at 800 and 1600, and pansPos holds -800 and -1600.
    float x = prev.x + panPrefab->sizeDelta.x + float(panOffset);
    instPans[i]->transform().SetLocalPosition({x, own.y, 0});
    pansPos[i] = Vec2{-x, -own.y};
  }
}

void SnapScrolling::OnFrame() {
  if (panCount == 0 || !contentRect || !Require(scrollRect, "scrollRect")) return;
  ScrollView& view = *scrollRect;
  // The scroll view's own drag state stands in for drag start and end bound on the scene.
  if (view.dragging() != isScrolling) Scrolling(view.dragging());
  float a = contentRect->anchoredPosition().x;
  if (!isScrolling && (a >= pansPos[0].x || a <= pansPos[panCount - 1].x)) view.inertia = false;

  float fixedDt = world().time().fixedDeltaTime;
  float nearest = std::numeric_limits<float>::max();
  for (int j = 0; j < panCount; ++j) {
    float d = std::fabs(a - pansPos[j].x);
    if (d < nearest) {  // strictly: on a tie the lower index stays selected
      nearest = d;
      selectedPanID = j;
    }
    // With the defaults the product is 400: a card up to 400 px away aims for 1.3, one at 500 for
    // 1.1, one at 800 or more for 0.8. The d > 0 test avoids dividing by zero.
    float s = (d > 0 ? std::clamp(scaleOffset * float(panOffset) / d, 0.5f, 1.f) : 1.f) + 0.3f;
    if (!instPans[j]) continue;
    Transform& card = instPans[j]->transform();
    Vec3 cur = card.localScale();
    // A step of 0.02 s gives t = 0.2, which SmoothStep turns into 0.104 of the remaining gap.
    Vec2 eased{SmoothStep(cur.x, s, scaleSpeed * fixedDt), SmoothStep(cur.y, s, scaleSpeed * fixedDt)};
    pansScale[j] = eased;
    card.SetLocalScale({eased.x, eased.y, 0});
  }

  float v = std::fabs(view.velocity.x);
  if (v < kSnapSpeedLimit && !isScrolling) view.inertia = false;
  if (v > kSnapSpeedLimit || isScrolling) return;
  contentVector.x = SmoothStep(a, pansPos[selectedPanID].x, snapSpeed * fixedDt);
  contentRect->anchoredPosition({contentVector.x, contentVector.y});
}

void SnapScrolling::Scrolling(bool scroll) {
  isScrolling = scroll;
  // OnFrame switches inertia off at the ends and at low speed, so a new drag has to switch it back
  // on.
  if (scroll && Require(scrollRect, "scrollRect")) scrollRect->inertia = true;
}

void SnapScrolling::Select() {
  // Stored before the load starts, so the index is kept even if the scene is refused.
  SettingsStore::Instance().SetInt("Activity", selectedPanID);
  StartStagedLoad("Gameplay");
}

void SnapScrolling::Back() { StartStagedLoad("Main_Menu"); }

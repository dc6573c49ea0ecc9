/*
 * Lays out one page per child of the scroll view's content and moves the content so that one page
 * fills the window. Buttons and drags both end in LerpToPage, which changes the current page at
 * once, while OnFrame glides the content there over the next frames. Unlocker turns the saved
 * index into open or locked cards; Unlocker_Checker then reads the current card to set the play
 * button and arrows. The page index ties it together: it picks the position, the indicator icon,
 * the entry in `Levels` and the saved activity.
 */
#include "menus/ScrollSnapRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "menus/SavedSetting.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/packages/TweenAnimation.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

using namespace vesper;

namespace {
Ref<ScrollSnapRect> g_instance;
}

ScrollSnapRect* ScrollSnapRect::Instance() { return g_instance.Get(); }

void ScrollSnapRect::Reflect(ComponentType& t) {
  t.Field("startingPage", &ScrollSnapRect::startingPage)
      .Field("fastSwipeThresholdTime", &ScrollSnapRect::fastSwipeThresholdTime)
      .Field("fastSwipeThresholdDistance", &ScrollSnapRect::fastSwipeThresholdDistance)
      .Field("decelerationRate", &ScrollSnapRect::decelerationRate)
      .Field("prevButton", &ScrollSnapRect::prevButton)
      .Field("nextButton", &ScrollSnapRect::nextButton)
      .Field("unselectedPage", &ScrollSnapRect::unselectedPage)
      .Field("selectedPage", &ScrollSnapRect::selectedPage)
      .Field("pageSelectionIcons", &ScrollSnapRect::pageSelectionIcons)
      .Field("Levels", &ScrollSnapRect::Levels)
      .Required()
      .Field("Button_Sound", &ScrollSnapRect::Button_Sound)
      .Field("Select_Sound", &ScrollSnapRect::Select_Sound)
      .Field("Select_Btn", &ScrollSnapRect::Select_Btn)
      .Required()
      .Field("start_Event", &ScrollSnapRect::start_Event)
      .Field("Load", &ScrollSnapRect::Load)
      .Field("temp", &ScrollSnapRect::temp)
      .Op("Back", &ScrollSnapRect::Back)
      .Op("Select_Level", &ScrollSnapRect::Select_Level)
      .Op("Unlock_All_Levels", &ScrollSnapRect::Unlock_All_Levels)
      .Op("Unlocker", &ScrollSnapRect::Unlocker)
      .Op("Unlocker_Checker", &ScrollSnapRect::Unlocker_Checker)
      .Op("NextScreen", &ScrollSnapRect::NextScreen)
      .Op("PreviousScreen", &ScrollSnapRect::PreviousScreen);
}

Vec2 ScrollSnapRect::ContentPosition() const { return _container ? _container->anchoredPosition() : Vec2{}; }

void ScrollSnapRect::OnFirstFrame() {
  // A later list takes the place only once the remembered one is gone.
  if (!g_instance) g_instance = Ref<ScrollSnapRect>(this);
  Device::CollectGarbage();
  Device::UnloadUnusedAssets();
  auto* view = GetComponent<ScrollView>();
  _scrollRectComponent = Ref<ScrollView>(view);
  _scrollRectRect = Ref<RectTransform>(GetComponent<RectTransform>());
  if (view) _container = view->content;
  // Stopping here leaves the page count at 0, which makes SetPage and LerpToPage do nothing.
  if (!view || !_container || !_scrollRectRect) {
    Log::Error("ScrollSnapRect \"%s\": needs a ScrollView with its content on the same object",
               object().Path().c_str());
    return;
  }
  _pageCount = _container->transform().childCount();
  // Equal flags mean both axes or neither are on, so the direction cannot be told from them.
  if (view->horizontal == view->vertical) {
    Log::Warning("Confusing setting of horizontal/vertical direction. Default set to horizontal.");
    _horizontal = true;
  } else {
    _horizontal = view->horizontal;
  }
  _lerp = false;
  // The order matters: SetPage reads the positions filled here, and SetPageSelection does nothing
  // until InitPageSelection has accepted the icons.
  SetPagePositions();
  SetPage(startingPage);
  InitPageSelection();
  SetPageSelection(startingPage);
  // Held by handle: the buttons may outlive this list.
  Ref<ScrollSnapRect> self(this);
  if (nextButton)
    if (auto* b = nextButton->GetComponent<Button>())
      b->onClick.AddListener([self] {
        if (ScrollSnapRect* list = self.Get()) list->NextScreen();
      });
  if (prevButton)
    if (auto* b = prevButton->GetComponent<Button>())
      b->onClick.AddListener([self] {
        if (ScrollSnapRect* list = self.Get()) list->PreviousScreen();
      });
  // Unlocker goes first because the checker takes the locked state from the lock objects it
  // switches off.
  Unlocker();
  Unlocker_Checker();
}

// Three pages in a window 800 wide give a total of 2400. The pages sit at x = -800, 0 and 800 from
// the content's middle, and the content moves to the opposite, 800, 0 or -800, to show each.
// Vertical lists run downwards, so there the content's y grows with the page.
void ScrollSnapRect::SetPagePositions() {
  Rect window = _scrollRectRect->rect();
  int w = int(window.width()), h = int(window.height());
  int size = _horizontal ? w : h;
  int half = size / 2;
  int total = _pageCount * size;
  _fastSwipeThresholdMaxLimit = size;
  _container->sizeDelta = _horizontal ? Vec2{float(total), 0} : Vec2{0, float(total)};
  _container->anchoredPosition(_horizontal ? Vec2{float(total / 2), 0} : Vec2{0, float(total / 2)});
  _pagePositions.clear();
  for (int i = 0; i < _pageCount; ++i) {
    auto* page = _container->transform().GetChild(i)->object().GetComponent<RectTransform>();
    Vec2 p = _horizontal ? Vec2{float(i * size + half - total / 2), 0} : Vec2{0, float(total / 2 - half - i * size)};
    if (page) page->anchoredPosition(p);
    // Stored even when the child has no RectTransform, so that the index still matches the child
    // order.
    _pagePositions.push_back(Vec2{-p.x, -p.y});
  }
}

void ScrollSnapRect::SetPage(int page) {
  if (_pageCount == 0) return;
  page = std::clamp(page, 0, _pageCount - 1);
  _container->anchoredPosition(_pagePositions[page]);
  _currentPage = page;
}

void ScrollSnapRect::LerpToPage(int page) {
  if (_pageCount == 0) return;
  page = std::clamp(page, 0, _pageCount - 1);
  _lerpTo = _pagePositions[page];
  _lerp = true;
  // Set before the glide has moved anything, so callers can refresh the buttons for the new page
  // straight away.
  _currentPage = page;
}

int ScrollSnapRect::GetNearestPage() const {
  Vec2 at = ContentPosition();
  float best = std::numeric_limits<float>::max();
  int nearest = _currentPage;
  for (int i = 0; i < int(_pagePositions.size()); ++i) {
    Vec2 d = _pagePositions[i] - at;
    float sq = d.x * d.x + d.y * d.y;
    // The strict comparison gives a tie to the lower page, and with no positions at all the
    // current page is returned.
    if (sq < best) {
      best = sq;
      nearest = i;
    }
  }
  return nearest;
}

void ScrollSnapRect::OnFrame() {
  if (!_lerp || !_container) return;
  // At rate 10 and a frame of 0.016 s the content covers 0.16 of the remaining distance. The cap
  // at 1 keeps a long frame from overshooting the page.
  float f = std::min(decelerationRate * world().time().deltaTime, 1.f);
  Vec2 at = ContentPosition();
  Vec2 next = at + (_lerpTo - at) * f;
  _container->anchoredPosition(next);
  Vec2 d = _lerpTo - next;
  // 0.25 is a squared distance, so the glide ends within half a unit. Closing in by a fraction
  // each time would otherwise leave a small remainder, and StopMovement keeps the view's own
  // motion from carrying the content off again.
  if (d.x * d.x + d.y * d.y < 0.25f) {
    _container->anchoredPosition(_lerpTo);
    _lerp = false;
    if (ScrollView* v = _scrollRectComponent.Get()) v->StopMovement();
  }
  // Follows where the content is, not the target, so the mark changes about halfway through the
  // glide.
  if (_showPageSelection) SetPageSelection(GetNearestPage());
}

void ScrollSnapRect::InitPageSelection() {
  _showPageSelection = false;
  if (unselectedPage.empty() || selectedPage.empty()) return;
  if (!pageSelectionIcons || pageSelectionIcons->transform().childCount() != _pageCount) {
    Log::Warning("Different count of pages and selection icons - will not show page selection");
    return;
  }
  _showPageSelection = true;
  // -1 means no icon is marked yet, so the first selection has no old icon to reset.
  _previousPageSelectionIndex = -1;
  _pageSelectionImages.clear();
  Transform& icons = pageSelectionIcons->transform();
  for (int i = 0; i < icons.childCount(); ++i) {
    auto* image = icons.GetChild(i)->object().GetComponent<Image>();
    if (!image) Log::Warning("Page selection icon at position %d is missing Image component", i);
    // An empty handle is kept for a missing image so that icon and page indices stay aligned.
    _pageSelectionImages.push_back(Ref<Image>(image));
  }
}

void ScrollSnapRect::SetPageSelection(int page) {
  // Called on every frame of a glide or drag, so an unchanged page must cost nothing.
  if (!_showPageSelection || page == _previousPageSelectionIndex) return;
  if (page < 0 || page >= int(_pageSelectionImages.size())) return;
  if (_previousPageSelectionIndex >= 0)
    if (Image* old = _pageSelectionImages[_previousPageSelectionIndex].Get()) {
      old->sprite = unselectedPage;
      old->SetNativeSize();
    }
  if (Image* now = _pageSelectionImages[page].Get()) {
    now->sprite = selectedPage;
    now->SetNativeSize();
  }
  _previousPageSelectionIndex = page;
}

void ScrollSnapRect::NextScreen() {
  // Past the last page the target is clamped, so the same page is aimed at again and the sound
  // still plays.
  LerpToPage(_currentPage + 1);
  Unlocker_Checker();
  if (SoundSource* s = Button_Sound.Get()) s->Play();
}

void ScrollSnapRect::PreviousScreen() {
  LerpToPage(_currentPage - 1);
  Unlocker_Checker();
  if (SoundSource* s = Button_Sound.Get()) s->Play();
}

void ScrollSnapRect::OnBeginDrag(const PointerEvent&) {
  // A new drag cancels the glide; otherwise OnFrame would pull the content against the finger.
  _lerp = false;
  _dragging = false;
}

void ScrollSnapRect::OnDrag(const PointerEvent&) {
  // The start time and place are taken at the first drag event, not at the begin event.
  if (!_dragging) {
    _dragging = true;
    _timeStamp = world().time().realtimeSinceStartup;
    _startPosition = ContentPosition();
  } else if (_showPageSelection) {
    SetPageSelection(GetNearestPage());
  }
}

void ScrollSnapRect::OnEndDrag(const PointerEvent&) {
  Vec2 at = ContentPosition();
  // Positive means forward on either axis: the next page lies at a smaller x, but at a larger y.
  float d = _horizontal ? _startPosition.x - at.x : at.y - _startPosition.y;
  double took = world().time().realtimeSinceStartup - _timeStamp;
  float ad = std::fabs(d);
  // With the defaults and a window 800 wide, moving from 800 to 650 in 0.2 s gives d = 150 and
  // turns a page. The same move in 0.5 s settles on the nearest page, which is still the first. A
  // drag of a full page or more also settles on the nearest, since it has already passed its
  // neighbour.
  if (took < fastSwipeThresholdTime && ad > float(fastSwipeThresholdDistance) &&
      ad < float(_fastSwipeThresholdMaxLimit)) {
    if (d > 0)
      NextScreen();
    else
      PreviousScreen();
  } else {
    // Settling on another page refreshes the play button and the arrows as a turn does: left
    // as they were, a locked page would keep the open page's play button.
    int was = _currentPage;
    LerpToPage(GetNearestPage());
    if (_currentPage != was) Unlocker_Checker();
  }
  _dragging = false;
}

void ScrollSnapRect::Unlocker() {
  // A damaged count (below 0, text, a fraction) shows the first card open, as a fresh install
  // does, named once a visit; the stored value is left alone. Past the last card is "all open".
  const int last = std::max(0, int(Levels.size()) - 1);
  SavedInt u = ReadSavedInt("Unlocked_Levels", 0, last);
  SettingsStore& store = SettingsStore::Instance();
  // ReadSavedInt calls an index past the end unusable as well, so that case is told apart here to
  // keep it out of the warning. With ten cards a stored 12 is clamped to 9 and opens them all
  // silently. The marker test comes first so that text is not compared as a number.
  bool tooHigh = store.GetString("Unlocked_Levels", "\x01") == "\x01" && store.GetInt("Unlocked_Levels") > last;
  if (!u.usable && !tooHigh && !reportedUnlock_) {
    reportedUnlock_ = true;
    Log::Warning("ScrollSnapRect \"%s\": %s; showing unlock index %d", object().Path().c_str(), u.problem.c_str(),
                 u.value);
  }
  // The value is an index, not a count: 0 opens the first card and 2 opens three. Later cards are
  // not touched, so they keep the look they already have; nothing here locks a card again.
  for (int i = 0; i <= u.value && i < int(Levels.size()); ++i) {
    SceneObject* card = Levels[i].Get();
    if (!card || card->transform().childCount() < 2) continue;
    card->transform().GetChild(1)->object().SetActive(false);
    card->transform().GetChild(0)->object().SetActive(true);
  }
}

void ScrollSnapRect::Unlocker_Checker() {
  int c = _currentPage;
  if (c < 0 || c >= int(Levels.size())) return;
  SceneObject* card = Levels[c].Get();
  // The lock object's own active flag is the test, not the store. A card with fewer than two
  // children counts as open.
  bool locked = card && card->transform().childCount() >= 2 && card->transform().GetChild(1)->object().activeSelf();
  if (Require(Select_Btn, "Select_Btn"))
    if (auto* b = Select_Btn->GetComponent<Button>()) b->interactable(!locked);
  if (c == 0) {
    if (prevButton) prevButton->SetActive(false);
    if (nextButton) nextButton->SetActive(true);
  } else if (prevButton) {
    prevButton->SetActive(true);
  }
  // In a list of three, page 0 hides the previous button, page 1 shows both and page 2 hides the
  // next one.
  if (c == int(Levels.size()) - 1) {
    if (prevButton) prevButton->SetActive(true);
    if (nextButton) nextButton->SetActive(false);
  } else if (nextButton) {
    nextButton->SetActive(true);
  }
  if (card) {
    TweenAnimation::RestartById(*card, "Fade");
    TweenAnimation::RestartById(*card, "Scale");
  }
}

void ScrollSnapRect::Back() {
  if (SoundSource* s = Select_Sound.Get()) s->Play();
  StartStagedLoad("Main_Menu");
}

void ScrollSnapRect::Select_Level() {
  // Saved before the load starts, so the next scene can find it. The index counts from 0.
  SettingsStore::Instance().SetInt("Activity", _currentPage);
  if (SoundSource* s = Select_Sound.Get()) s->Play();
  StartStagedLoad("Gameplay");
}

void ScrollSnapRect::Unlock_All_Levels() {
  // 9 is an index that opens cards 0 to 9; in a shorter list Unlocker clamps it to the last card
  // without a warning.
  SettingsStore::Instance().SetInt("Unlocked_Levels", 9);
  Unlocker();
  Unlocker_Checker();
  Log::Info("All level Unlocked Alll");
}

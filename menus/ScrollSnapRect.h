// A paged level list: a scroll view whose content holds one page per level, shown one at a
// time. A short fast swipe turns exactly one page, a slower drag glides to the nearest page;
// optional previous and next buttons turn pages, a row of indicator images marks the current
// page, and locked levels show their lock and disable the play button. Its unlock index is its
// own key, "Unlocked_Levels". Choosing saves the page as the activity and loads "Gameplay".
#pragma once

#include <vector>

#include "menus/StagedSceneLoad.h"
#include "platform/core/Asset.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerEvents.h"

namespace vesper {
class Image;
class RectTransform;
class ScrollView;
class SoundSource;
struct Sprite;
}  // namespace vesper

class ScrollSnapRect : public StagedSceneLoad,
                       public vesper::BeginDragHandler,
                       public vesper::DragHandler,
                       public vesper::EndDragHandler {
  VESPER_COMPONENT(ScrollSnapRect, StagedSceneLoad)

 public:
  /// The first ScrollSnapRect found in the loaded scene, remembered while it lives.
  static ScrollSnapRect* Instance();

  int startingPage = 0;
  float fastSwipeThresholdTime = 0.3f;   ///< real seconds
  int fastSwipeThresholdDistance = 100;  ///< px
  float decelerationRate = 10;
  vesper::ObjectRef prevButton, nextButton;
  vesper::Asset<vesper::Sprite> unselectedPage, selectedPage;
  vesper::ObjectRef pageSelectionIcons;
  std::vector<vesper::ObjectRef> Levels;  ///< per page: child 0 the open look, child 1 the lock
  vesper::Ref<vesper::SoundSource> Button_Sound;
  vesper::Ref<vesper::SoundSource> Select_Sound;
  vesper::ObjectRef Select_Btn;
  vesper::CallbackList start_Event;
  bool Load = true;
  int temp = 0;

  int currentPage() const { return _currentPage; }
  int pageCount() const { return _pageCount; }
  bool gliding() const { return _lerp; }
  bool indicatorsInUse() const { return _showPageSelection; }

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnBeginDrag(const vesper::PointerEvent& e) override;
  void OnDrag(const vesper::PointerEvent& e) override;
  void OnEndDrag(const vesper::PointerEvent& e) override;

  void Back();
  void Select_Level();
  void Unlock_All_Levels();
  void Unlocker();
  void Unlocker_Checker();
  void NextScreen();
  void PreviousScreen();

 private:
  void SetPagePositions();
  void SetPage(int page);
  void LerpToPage(int page);
  int GetNearestPage() const;
  void InitPageSelection();
  void SetPageSelection(int page);
  vesper::Vec2 ContentPosition() const;

  int _fastSwipeThresholdMaxLimit = 0;
  vesper::Ref<vesper::ScrollView> _scrollRectComponent;
  vesper::Ref<vesper::RectTransform> _scrollRectRect;
  vesper::Ref<vesper::RectTransform> _container;
  bool _horizontal = true;
  int _pageCount = 0;
  int _currentPage = 0;
  bool _lerp = false;
  vesper::Vec2 _lerpTo;
  std::vector<vesper::Vec2> _pagePositions;
  bool _dragging = false;
  double _timeStamp = 0;
  vesper::Vec2 _startPosition;
  bool _showPageSelection = false;
  int _previousPageSelectionIndex = -1;
  std::vector<vesper::Ref<vesper::Image>> _pageSelectionImages;
  bool reportedUnlock_ = false;  ///< a damaged "Unlocked_Levels" is named once a visit
};

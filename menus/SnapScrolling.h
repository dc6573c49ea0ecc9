// A carousel of cards in a horizontal scroll view: the card nearest the centre is selected and
// enlarged, and once the scroll slows to 400 px/s or less the content snaps to centre it.
// Choosing saves the selected card's index as the activity and loads "Gameplay".
#pragma once

#include <vector>

#include "menus/StagedSceneLoad.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Math.h"

namespace vesper {
class Button;
class Image;
class RectTransform;
class ScrollView;
struct Sprite;
}  // namespace vesper

class SnapScrolling : public StagedSceneLoad {
  VESPER_COMPONENT(SnapScrolling, StagedSceneLoad)

 public:
  static constexpr float kSnapSpeedLimit = 400;  ///< px/s: faster scrolls keep their inertia

  int panCount = 0;
  int panOffset = 500;  ///< px between cards; also the distance scale of the enlargement
  float snapSpeed = 12;
  float scaleOffset = 0.8f;
  float scaleSpeed = 10;
  vesper::Ref<vesper::RectTransform> panPrefab;  ///< its width is the card width
  vesper::Ref<vesper::ScrollView> scrollRect;
  std::vector<vesper::ObjectRef> instPans;  ///< the cards, left to right
  std::vector<vesper::Vec2> pansPos;        ///< per card, the content position that centres it
  std::vector<vesper::Vec2> pansScale;
  vesper::Ref<vesper::RectTransform> contentRect;
  vesper::Vec2 contentVector;
  int selectedPanID = 0;
  bool isScrolling = false;
  std::vector<vesper::Ref<vesper::Image>> dots;
  vesper::CallbackList start_Event;
  bool Load = true;
  vesper::Ref<vesper::Button> Select_Btn;

  void OnFirstFrame() override;
  void OnFrame() override;
  void Scrolling(bool scroll);
  void Select();
  void Back();
  void RateUs() {}
};

/// from + (to - from) * (3t² - 2t³), t clamped to 0..1.
float SmoothStep(float from, float to, float t);

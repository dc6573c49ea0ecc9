// The level screen: the current mode's ten levels, open up to the saved unlock index, the video
// button on the first locked level with its unlock dialog, and starting a level.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vesper {
class Button;
class RectTransform;
class Slider;
class SoundSource;
}  // namespace vesper

class LevelSelection : public vesper::Component {
  VESPER_COMPONENT(LevelSelection, vesper::Component)

 public:
  static constexpr int kLevels = 10;

  vesper::ObjectRef levels;
  vesper::ObjectRef loading;
  vesper::Ref<vesper::Slider> sliderBar;
  vesper::Ref<vesper::Button> playBtn;
  vesper::ObjectRef Mode1;  ///< children: the first mode's level buttons, in order
  vesper::ObjectRef Mode2;
  vesper::ObjectRef Mode1Parent;  ///< the page of the first mode
  vesper::ObjectRef Mode2Parent;
  vesper::Ref<vesper::RectTransform> _mode1, _mode2;
  vesper::Ref<vesper::SoundSource> LvlSelectionSound;  ///< fetched from this object
  vesper::ObjectRef popuPanel;                         ///< the unlock-by-video dialog
  std::vector<vesper::ObjectRef> VideoBtn;             ///< per first-mode level, on its card
  std::vector<vesper::ObjectRef> VideoBtn1;            ///< the same for the second mode

  void OnFirstFrame() override;
  void unlocklevelCheck();
  void LockedLevelVideoBtnFunc();
  /// Hides the dialog and shows a rewarded advert; the next level of the mode opens only once
  /// the advert has been watched to its end.
  void Yes();
  void No();
  /// Raises the saved unlock index of `mode` (0 or 1) by one; other modes unlock nothing.
  static void UnlockNextLevel(int mode);
  /// `lvl` is the level's activity index: 0..9 first mode, 10..19 second.
  void PlayLvl(int lvl);
  void Play();
  void Back();
  void BACk() { Back(); }
  void Video() {}

 private:
  void ShowMode(vesper::ObjectRef& buttons, std::vector<vesper::ObjectRef>& video, const char* key);
  bool reportedMode_ = false;
  bool reportedUnlock_[2] = {false, false};
};

// The main menu's settings and play button: sound on/off (the global audio pause, so it holds
// in every scene until the app ends), captions of sounds on/off (the saved setting "Captions",
// 1 or 0, which the level's SoundCaptions reads), the language panel shown until a language is applied, the
// in-house advert panel, and the play button that loads `sceneName` behind the loading screen.
#pragma once

#include <array>
#include <string>

#include "menus/StagedSceneLoad.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Math.h"

namespace vesper {
class SoundSource;
class Text;
}  // namespace vesper

class MainMenu_Manager : public StagedSceneLoad {
  VESPER_COMPONENT(MainMenu_Manager, StagedSceneLoad)

 public:
  std::string sceneName = "SceneToLoad";
  vesper::Ref<vesper::SoundSource> ButtonSound;
  vesper::ObjectRef Inhouse;  ///< optional
  vesper::ObjectRef Language_Panel;
  vesper::ObjectRef language_Tutorial;  ///< shown until "Language" is non-zero
  /// [0] labels the Off choice, [1] the On choice.
  std::array<vesper::Ref<vesper::Text>, 2> Sound_btns;
  /// Optional: [0] labels the captions' Off choice, [1] the On choice.
  std::array<vesper::Ref<vesper::Text>, 2> Caption_btns;
  /// [0] marks the current choice, [1] the other.
  std::array<vesper::Color, 2> Selected_color{vesper::Color{1, 0.8f, 0.2f, 1}, vesper::Color{1, 1, 1, 0.6f}};
  vesper::CallbackList start_Event;
  bool Load = true;

  void OnFirstFrame() override;
  void Sound_On();
  void Sound_OFF();
  void Captions_On();
  void Captions_OFF();
  void Check_Language();
  void Applied();
  void Show_Inhouse_Ads(bool isActive);
  void Play();
  void RateUs();
  void MoreGames();
  void Privacy_policy();

 private:
  void Sound_Checker();
  void ColourLabels(bool soundOn);
  void ColourCaptionLabels(bool captionsOn);
  void Click();
};

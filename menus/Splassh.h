// The timed splash: a progress display fills over `Delay` seconds while `sceneName` loads in
// the background, held back; then either the background scene is let in, or (UseFade) the
// screen fades out and "Main_Menu" is loaded by name.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vesper {
class Slider;
class Text;
}  // namespace vesper

class Splassh : public vesper::Component {
  VESPER_COMPONENT(Splassh, vesper::Component)

 public:
  std::string sceneName = "SceneToLoad";
  float Delay = 0;  ///< seconds the display takes to fill
  bool UseFade = false;
  bool UseSlider = false;
  bool UseText = false;
  vesper::Ref<vesper::Slider> Loading_Slider;
  vesper::Ref<vesper::Text> loading_text;
  vesper::ObjectRef Fadeimg;
  vesper::ObjectRef BGM;    ///< template of the music kept through every later scene
  float loading_value = 0;  ///< seconds of progress shown so far
  bool Load = true;         ///< the display is still filling
  std::shared_ptr<vesper::AsyncOperation> asyncOperation;

  void OnFirstFrame() override;
  void OnPhysicsStep() override;

 private:
  vesper::Routine LoadRoutine();
  vesper::Routine FadeRoutine();
};

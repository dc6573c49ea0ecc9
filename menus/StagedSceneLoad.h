// The loading screen the menus share: show the loading panel, wait, load the next scene in the
// background with activation held back while the panel shows progress, then finish the display
// ("100%", a full slider, the fade played backwards), hold it 0.75 s and let the scene in.
//
// Menus that load this way derive from it, so the settings are configured under the same names
// on each of them.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vesper {
class Slider;
class Text;
}  // namespace vesper

class StagedSceneLoad : public vesper::Component {
  VESPER_COMPONENT(StagedSceneLoad, vesper::Component)

 public:
  bool UseFade = false;
  bool UseSlider = false;
  bool UseText = false;
  float Delay = 2;  ///< scaled seconds the panel shows before the load starts
  vesper::ObjectRef Loading_Panel;
  vesper::Ref<vesper::Slider> Loading_Slider;
  vesper::Ref<vesper::Text> loading_text;
  vesper::ObjectRef Fadeimg;  ///< carries the tween played backwards at the end

  /// Starts the loading routine for `scene`. A scene the build does not have is refused (logged)
  /// and nothing changes, so the screen stays usable. Returns whether the routine started.
  bool StartStagedLoad(const std::string& scene);

  /// The load in flight (none before the routine reaches it).
  const std::shared_ptr<vesper::AsyncOperation>& operation() const { return operation_; }

 private:
  vesper::Routine LoadStaged(std::string scene);
  void ShowProgress(float p);
  void FinishDisplay();
  std::shared_ptr<vesper::AsyncOperation> operation_;
};

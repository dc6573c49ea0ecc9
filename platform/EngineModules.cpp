#include "platform/EngineModules.h"

#include "platform/anim/AnimationModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/device/DeviceModule.h"
#include "platform/input/InputModule.h"
#include "platform/nav/NavigationModule.h"
#include "platform/packages/PackagesModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/SceneModule.h"
#include "platform/script/PlaytestScript.h"
#include "platform/store/StoreModule.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiScriptVerbs.h"

namespace vesper {
void RegisterEngineModules() {
  RegisterStoreModule();
  RegisterSceneModule();
  RegisterPhysicsModule();
  RegisterNavigationModule();
  RegisterAnimationModule();
  RegisterAudioModule();
  RegisterRenderModule();
  RegisterUiModule();
  RegisterInputModule();
  RegisterDeviceModule();
  RegisterPackagesModule();
  // The runner's own verbs first, then the input verbs (tap, look, move, type, hold, aim), which
  // live with the UI they drive and register through the runner's verb table: --help lists them
  // in that order.
  RegisterBuiltinScriptVerbs();
  RegisterUiScriptVerbs();
}
}  // namespace vesper

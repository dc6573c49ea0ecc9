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
#include "platform/store/StoreModule.h"
#include "platform/ui/UiModule.h"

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
}
}  // namespace vesper

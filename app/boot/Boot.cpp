#include "app/boot/Boot.h"

#include "ads/AdsModule.h"
#include "cutscenes/CinematicsModule.h"
#include "effects/EffectsModule.h"
#include "enemy/EnemyModule.h"
#include "gameplay/GameplayModule.h"
#include "menus/MenusModule.h"
#include "platform/ads/AdsScriptVerbs.h"
#include "platform/ads/AdsSdkModule.h"
#include "platform/anim/AnimationModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/device/DeviceModule.h"
#include "platform/input/InputModule.h"
#include "platform/model/ModelModule.h"
#include "platform/nav/NavigationModule.h"
#include "platform/packages/CameraScriptVerbs.h"
#include "platform/packages/PackagesModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/SceneModule.h"
#include "platform/script/PlaytestScript.h"
#include "platform/store/StoreModule.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiScriptVerbs.h"
#include "player/PlayerModule.h"
#include "progress/ProgressModule.h"

namespace vesper {

void Boot() {
  static bool booted = false;
  if (booted) return;
  booted = true;

  // The engine, lower layers first: a type's fields may name enums and types registered before.
  RegisterStoreModule();
  RegisterSceneModule();
  RegisterPhysicsModule();
  RegisterNavigationModule();
  RegisterAnimationModule();
  RegisterAudioModule();
  RegisterRenderModule();
  RegisterModelModule();  // extends the render and animation loaders
  RegisterUiModule();
  RegisterInputModule();
  RegisterDeviceModule();
  RegisterAdsSdkModule();
  RegisterPackagesModule();

  // The game, one module per folder.
  RegisterProgressModule();
  RegisterAdsModule();
  RegisterGameplayModule();
  RegisterPlayerModule();
  RegisterCinematicsModule();
  RegisterEffectsModule();
  RegisterEnemyModule();
  RegisterMenusModule();

  // The runner's own verbs first, then the input verbs (tap, look, move, type, hold, aim), which
  // live with the UI they drive and register through the runner's verb table: --help lists them
  // in that order.
  RegisterBuiltinScriptVerbs();
  RegisterUiScriptVerbs();
  RegisterAdsScriptVerbs();
  RegisterCameraScriptVerbs();
}

}  // namespace vesper

/*
 * Makes the package components and the tween enums known to the shared registry.
 * RegisterPackagesModule is the entry point: it fetches the registry instance, has RegisterMotion
 * enter the enums, and then registers the component types in one list.
 */
#include "platform/packages/PackagesModule.h"

#include "platform/core/Registry.h"
#include "platform/packages/CameraShaker.h"
#include "platform/packages/FirstPersonController.h"
#include "platform/packages/FixedJoystick.h"
#include "platform/packages/NavigationMarkers.h"
#include "platform/packages/OnScreenKey.h"
#include "platform/packages/PressedStateButton.h"
#include "platform/packages/ThirdPersonCharacter.h"
#include "platform/packages/TouchLookField.h"
#include "platform/packages/TweenAnimation.h"
#include "platform/render/Camera.h"

namespace vesper {

namespace {
// Pairs each listed enumerator with the text it is known by. The names are spelled out by hand, so
// a new enumerator needs its own row here.
void RegisterMotion(Registry& r) {
  r.RegisterEnum<TweenProperty>("TweenProperty", {{"LocalPosition", int(TweenProperty::LocalPosition)},
                                                  {"LocalRotation", int(TweenProperty::LocalRotation)},
                                                  {"LocalScale", int(TweenProperty::LocalScale)},
                                                  {"Fade", int(TweenProperty::Fade)}});
  r.RegisterEnum<TweenEase>("TweenEase", {{"Linear", int(TweenEase::Linear)},
                                          {"InQuad", int(TweenEase::InQuad)},
                                          {"OutQuad", int(TweenEase::OutQuad)},
                                          {"InOutQuad", int(TweenEase::InOutQuad)},
                                          {"InOutSine", int(TweenEase::InOutSine)},
                                          {"OutBack", int(TweenEase::OutBack)}});
  r.RegisterEnum<TweenLoop>("TweenLoop", {{"Restart", int(TweenLoop::Restart)}, {"Yoyo", int(TweenLoop::Yoyo)}});
}
}  // namespace

void RegisterPackagesModule() {
  Registry& r = Registry::Instance();
  RegisterMotion(r);
  // A component added to this package must join this list to be registered here; defining its
  // Reflect is not enough.
  RegisterTypes<TweenAnimation, CameraShaker, ThirdPersonCharacter, FirstPersonController, FixedJoystick,
                TouchLookField, PressedStateButton, OnScreenKey, NavigationMarkers>();
}
}  // namespace vesper

#include "platform/packages/PackagesModule.h"

#include "platform/core/Registry.h"
#include "platform/packages/CameraShaker.h"
#include "platform/packages/FirstPersonController.h"
#include "platform/packages/FixedJoystick.h"
#include "platform/packages/NavigationMarkers.h"
#include "platform/packages/PressedStateButton.h"
#include "platform/packages/ThirdPersonCharacter.h"
#include "platform/packages/TouchLookField.h"
#include "platform/packages/TweenAnimation.h"
#include "platform/render/Camera.h"

namespace vesper {

namespace {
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
  using RestartOwn = int (TweenAnimation::*)(const std::string&);
  r.Register<TweenAnimation>("TweenAnimation")
      .Field("id", &TweenAnimation::id)
      .Field("target", &TweenAnimation::target)
      .Field("property", &TweenAnimation::property)
      .Field("from", &TweenAnimation::from)
      .Field("to", &TweenAnimation::to)
      .Field("duration", &TweenAnimation::duration)
      .Field("delay", &TweenAnimation::delay)
      .Field("ease", &TweenAnimation::ease)
      .Field("loops", &TweenAnimation::loops)
      .Field("loopType", &TweenAnimation::loopType)
      .Field("autoPlay", &TweenAnimation::autoPlay)
      .Field("unscaledTime", &TweenAnimation::unscaledTime)
      .Field("onComplete", &TweenAnimation::onComplete)
      .Op("Play", &TweenAnimation::Play)
      .Op("PlayBackwards", &TweenAnimation::PlayBackwards)
      .Op("Restart", &TweenAnimation::Restart)
      .Op("RestartById", static_cast<RestartOwn>(&TweenAnimation::RestartById))
      .Op("RemoveDelay", &TweenAnimation::RemoveDelay)
      .Op("Pause", &TweenAnimation::Pause);
  r.Register<CameraShaker>("CameraShaker")
      .Field("positionInfluence", &CameraShaker::positionInfluence)
      .Field("rotationInfluence", &CameraShaker::rotationInfluence)
      .Op("StopAll", &CameraShaker::StopAll);
  r.Register<ThirdPersonCharacter>("ThirdPersonCharacter")
      .Field("stationaryTurnSpeed", &ThirdPersonCharacter::stationaryTurnSpeed)
      .Field("movingTurnSpeed", &ThirdPersonCharacter::movingTurnSpeed)
      .Field("fullStrideSpeed", &ThirdPersonCharacter::fullStrideSpeed)
      .Field("moveSpeedMultiplier", &ThirdPersonCharacter::moveSpeedMultiplier)
      .Field("animator", &ThirdPersonCharacter::animator)
      .Op("Move", &ThirdPersonCharacter::MoveAlong);
}
}  // namespace

void RegisterPackagesModule() {
  Registry& r = Registry::Instance();
  RegisterMotion(r);
  r.Register<FirstPersonController>("FirstPersonController")
      .Field("lookInput", &FirstPersonController::lookInput)
      .Field("moveInput", &FirstPersonController::moveInput)
      .Field("lookSensitivity", &FirstPersonController::lookSensitivity)
      .Field("walkSpeed", &FirstPersonController::walkSpeed)
      .Field("cameraTransform", &FirstPersonController::cameraTransform)
      .Op("LookAt", &FirstPersonController::LookAt);
  r.Register<FixedJoystick>("FixedJoystick")
      .Field("handle", &FixedJoystick::handle)
      .Field("handleRange", &FixedJoystick::handleRange)
      .Field("deadZone", &FixedJoystick::deadZone)
      .Field("controller", &FixedJoystick::controller);
  r.Register<TouchLookField>("TouchLookField").Field("controller", &TouchLookField::controller);
  r.Register<PressedStateButton>("PressedStateButton")
      .Field("Pressed", &PressedStateButton::Pressed)
      .Field("inputButton", &PressedStateButton::inputButton);
  r.Register<NavigationMarkers>("NavigationMarkers")
      .Field("targets", &NavigationMarkers::targets)
      .Field("canvas", &NavigationMarkers::canvas)
      .Field("camera", &NavigationMarkers::camera)
      .Field("markerSprite", &NavigationMarkers::markerSprite)
      .Field("markerSize", &NavigationMarkers::markerSize)
      .Field("markerColor", &NavigationMarkers::markerColor)
      .Field("clampToEdges", &NavigationMarkers::clampToEdges)
      .Field("edgeMargin", &NavigationMarkers::edgeMargin)
      .Op("AddTarget", &NavigationMarkers::AddTarget)
      .Op("ClearTargets", &NavigationMarkers::ClearTargets);
}
}  // namespace vesper

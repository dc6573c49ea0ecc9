#include "platform/packages/PackagesModule.h"

#include "platform/core/Registry.h"
#include "platform/packages/FirstPersonController.h"
#include "platform/packages/FixedJoystick.h"
#include "platform/packages/MotionPackages.h"
#include "platform/packages/NavigationMarkers.h"
#include "platform/packages/PressedStateButton.h"
#include "platform/packages/TouchLookField.h"
#include "platform/render/Camera.h"

namespace vesper {
void RegisterPackagesModule() {
  RegisterMotionPackages();
  Registry& r = Registry::Instance();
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

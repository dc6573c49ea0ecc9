/*
 * Copies the camera's forward and up directions rather than aiming at its position, so the object
 * stays parallel to the view.
 */
#include "player/c001_findCam.h"

#include "platform/render/Camera.h"

using namespace vesper;

void c001_findCam::Reflect(ComponentType& t) { t.Field("Target", &c001_findCam::Target); }

void c001_findCam::OnFirstFrame() {
  if (Camera* cam = Camera::main()) Target = cam->object().ref();
}

void c001_findCam::OnFrame() {
  if (!Target) return;
  const Transform& cam = Target->transform();
  transform().SetRotation(Quat::LookRotation(cam.forward(), cam.up()));
}

/*
 * Disables the player's controller even when there is no target, then turns the camera by a share
 * of the angle left, so the turn slows as it closes in.
 */
#include "player/CameraRotator.h"

#include "platform/core/World.h"
#include "platform/packages/FirstPersonController.h"
#include "player/PlayerShared.h"

using namespace vesper;

void CameraRotator::Reflect(ComponentType& t) {
  t.Field("trasitionSpeed", &CameraRotator::trasitionSpeed).Field("currentview", &CameraRotator::currentview);
}

void CameraRotator::OnPhysicsStep() {
  GameManager* gm = GameManager::instance.Get();
  if (gm && gm->Player)
    if (auto* body = gm->Player->GetComponent<FirstPersonController>()) body->SetEnabled(false);
  if (!currentview) return;
  Transform& own = transform();
  const Vec3 to = currentview->transform().position() - own.position();
  // Two coinciding positions give no direction to look in.
  if (to.Length() < 1e-6f) return;
  const Quat wanted = Quat::LookRotation(to, Vec3::Up());
  // A speed of 5 with a 0.02 s step covers a tenth of the remaining angle.
  own.SetRotation(Quat::Slerp(own.rotation(), wanted, Clamp01(trasitionSpeed * world().time().fixedDeltaTime)));
}

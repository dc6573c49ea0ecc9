/*
 * Covers a fixed fraction of the remaining distance per physics step, so the glide slows as it
 * nears the target.
 */
#include "player/PlayerLerp.h"

#include "platform/core/World.h"
#include "player/PlayerShared.h"

using namespace vesper;

void PlayerLerp::Reflect(ComponentType& t) {
  t.Field("player", &PlayerLerp::player).Field("target", &PlayerLerp::target).Required();
}

void PlayerLerp::OnFirstFrame() {
  if (GameManager* gm = player_detail::Manager(*this)) player = gm->Player;
}

void PlayerLerp::OnPhysicsStep() {
  if (!Require(target, "target")) return;
  Transform& own = transform();
  const Vec3 goal = target->transform().position();
  const Vec3 p = own.position();
  // With a 0.02 s step the factor is 0.2: 5 units away moves 1, then 4 away moves 0.8.
  own.SetPosition(p + (goal - p) * Clamp01(world().time().fixedDeltaTime * 10));
  if (player && Distance(player->transform().position(), goal) <= 1)
    if (auto* glide = player->GetComponent<PlayerLerp>()) glide->SetEnabled(false);
}

/*
 * Answers the player's step into the trigger by showing the nun, setting her chasing him and
 * starting two independent routines. Placing moves her near the player, and Warning runs the
 * message and camera turn, then undoes both after 2 s. SpawnEnemy reuses only the placing part.
 * The routines share no state with each other; `found` passes between the starters and Placing.
 */
#include "enemy/PumpkinTrap.h"

#include "enemy/EnemySightNew.h"
#include "enemy/PlayerSeam.h"
#include "gameplay/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

using namespace vesper;

void PumpkinTrap::Reflect(ComponentType& t) {
  t.Field("radius", &PumpkinTrap::radius)
      .Field("terrain", &PumpkinTrap::terrain)
      .Op("SpawnEnemy", &PumpkinTrap::SpawnEnemy);
}

void PumpkinTrap::OnTriggerEnter(Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  GameManager* gm = GameManager::instance.Get();
  if (!gm || !Require(gm->Nun, "GameManager.Nun")) return;
  gm->Nun->SetActive(true);
  if (auto* sight = gm->Nun->GetComponent<EnemySightNew>()) {
    sight->target = other.object().ref();
    sight->state = EnemySightNew::states::CHASE;
  }
  audios = GetComponent<SoundSource>();
  if (SoundSource* s = audios.Get()) s->Play();
  // Must be cleared before Placing starts: its loop runs only while this is false, and the
  // previous placement left it true.
  found = false;
  StartRoutine(Placing());
  StartRoutine(Warning());
}

// Moves the nun only: she is not shown, her state and target stay as they are, and the player gets
// no warning.
void PumpkinTrap::SpawnEnemy() {
  found = false;
  StartRoutine(Placing());
}

Routine PumpkinTrap::Placing() {
  GameManager* gm = GameManager::instance.Get();
  SceneObject* playerObj = gm ? gm->Player.Get() : nullptr;
  SceneObject* nun = gm ? gm->Nun.Get() : nullptr;
  if (!playerObj || !nun) co_return;
  // Read once, so she is placed around the point where the player stood when the routine began,
  // even if he moves on.
  const Vec3 p = playerObj->transform().position();
  NavAgent* agent = nun->GetComponent<NavAgent>();
  while (!found) {
    NavHit hit;
    if (!NavMesh::SamplePosition(p, 10, NavMesh::AllAreas, hit)) {
      // Asking again at once would never end the frame; the player's point will not get a mesh
      // by waiting, so the nun stays where she is.
      Log::Warning(
          "PumpkinTrap \"%s\": no navigation mesh within 10 of the player at (%.2f, %.2f, %.2f); the nun "
          "is not moved",
          object().Path().c_str(), p.x, p.y, p.z);
      co_return;
    }
    // One hit is enough: this ends the loop after the current pass, and the frame wait below is
    // the last thing the routine does.
    found = true;
    Random& rng = world().random();
    // The upper bound is exclusive, so each roll gives 1 to 5. With a = 2 and b = 5, a mesh point
    // at (10, 0, 4) sends her to (12, 0, 9).
    const int a = rng.Range(1, 6);
    const int b = rng.Range(1, 6);
    offset_ = Vec3{float(a), 0, float(b)};
    if (agent && !agent->Warp(hit.position + offset_))
      Log::Warning("PumpkinTrap \"%s\": no navigation mesh near (%.2f, %.2f, %.2f) for the nun",
                   object().Path().c_str(), hit.position.x + offset_.x, hit.position.y, hit.position.z + offset_.z);
    co_await NextFrame{};
  }
}

Routine PumpkinTrap::Warning() {
  GameManager* gm = GameManager::instance.Get();
  if (!gm) co_return;
  if (Text* t = gm->warningText.Get()) t->SetText("Don't make noise");
  enemy::TurnCameraToward(*this, object().ref());
  co_await WaitSeconds{2};
  // Fetched again because the controller may have gone with its scene during the wait, which would
  // leave the earlier pointer dangling.
  gm = GameManager::instance.Get();
  if (!gm) co_return;
  if (Text* t = gm->warningText.Get()) t->SetText("");
  if (SceneObject* p = gm->Player.Get())
    if (auto* body = p->GetComponent<RigidBody>()) body->isKinematic = false;
  enemy::ReleaseCamera(*this);
  enemy::SetBodyController(true);
}

/*
 * Shuts the nun down part by part and then reports the activity as complete. NunDie silences what
 * steers her before it halts the agent, while now merely disables her sight component, and only
 * during activity 0.
 */
#include "enemy/NunDeath.h"

#include "enemy/Enemy.h"
#include "enemy/EnemySightNew.h"
#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "progress/PlayerPrefsManager.h"

using namespace vesper;

void NunDeath::Reflect(ComponentType& t) {
  t.Field("activity", &NunDeath::activity).Op("NunDie", &NunDeath::NunDie).Op("now", &NunDeath::now);
}

void NunDeath::NunDie() {
  // Each part is looked for on her own object; one she lacks is skipped so the rest still stop.
  EnemySightNew* sight = GetComponent<EnemySightNew>();
  NavAgent* agent = GetComponent<NavAgent>();
  // The routine goes first, because a further step of it would set the agent's speed and
  // destination again.
  if (sight) sight->StopRoutine("FSM");
  if (agent) agent->speed = 0;
  if (Animator* anim = GetComponent<Animator>()) anim->SetBool("NunDie", true);
  // Her own position as the goal replaces the path she was still walking.
  if (agent) agent->SetDestination(transform().position());
  if (SphereCollider* col = GetComponent<SphereCollider>()) col->SetEnabled(false);
  if (Enemy* enemy = GetComponent<Enemy>()) enemy->SetEnabled(false);
  if (sight) sight->SetEnabled(false);
  if (RigidBody* body = GetComponent<RigidBody>()) body->isKinematic = true;
  if (Activity* a = activity.Get()) a->ActivityComplete(5.f);
}

void NunDeath::now() {
  if (PlayerPrefsManager::CurrentActivity() != 0) return;
  if (EnemySightNew* sight = GetComponent<EnemySightNew>()) sight->SetEnabled(false);
}

/*
 * Drives the nun through one shared variable, state: the routine FSM reads it once a frame and
 * runs the matching step, while the physics callbacks write it. The sight rays set CHASE or ATTACK
 * together with target, entering her trigger volume sets INVESTIGATE, and leaving it sets PATROL
 * and clears target. The walking steps give the agent a destination and pass its desired velocity
 * on to the character mover. Start-up has to fill the references and the waypoints before the
 * routine begins.
 */
#include "enemy/EnemySightNew.h"

#include <algorithm>

#include "enemy/PlayerSeam.h"
#include "gameplay/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "progress/PlayerPrefsManager.h"

using namespace vesper;

namespace {
// Rays see every layer but "Ignore Raycast", as a query does unless told otherwise.
constexpr LayerMask kDefaultRaycastLayers = ~(LayerMask(1) << 2);
}  // namespace

void EnemySightNew::Reflect(ComponentType& t) {
  // The numbers repeat the enum in the header, so a state added or renumbered there must be
  // changed here too.
  Registry::Instance().RegisterEnum<states>("EnemySightNew.states",
                                            {{"PATROL", 0}, {"CHASE", 1}, {"ATTACK", 2}, {"INVESTIGATE", 3}});
  t.Field("CanControl", &EnemySightNew::CanControl)
      .Field("fieldOfView", &EnemySightNew::fieldOfView)
      .Field("playerInSight", &EnemySightNew::playerInSight)
      .Field("agent", &EnemySightNew::agent)
      .Field("character", &EnemySightNew::character)
      .Field("col", &EnemySightNew::col)
      .Field("anim", &EnemySightNew::anim)
      .Field("mainCamera", &EnemySightNew::mainCamera)
      .Field("butcherSpawnPoints", &EnemySightNew::butcherSpawnPoints)
      .Field("state", &EnemySightNew::state)
      .Field("alive", &EnemySightNew::alive)
      .Field("waypoints", &EnemySightNew::waypoints)
      .Field("patrolSpeed", &EnemySightNew::patrolSpeed)
      .Field("chaseSpeed", &EnemySightNew::chaseSpeed)
      .Field("target", &EnemySightNew::target)
      .Field("PlayerLookAt", &EnemySightNew::PlayerLookAt)
      .Required()
      .Field("attackDistance", &EnemySightNew::attackDistance)
      .Field("player", &EnemySightNew::player)
      .Field("playercol", &EnemySightNew::playercol)
      .Field("mycam", &EnemySightNew::mycam)
      .Field("investigateSpot", &EnemySightNew::investigateSpot)
      .Field("timer", &EnemySightNew::timer)
      .Field("investigateWait", &EnemySightNew::investigateWait)
      .Field("heightMultiplier", &EnemySightNew::heightMultiplier)
      .Field("sightDistance", &EnemySightNew::sightDistance)
      .Field("wayPointInd", &EnemySightNew::wayPointInd)
      .Op("onAttack", &EnemySightNew::onAttack);
}

void EnemySightNew::OnFirstFrame() {
  anim = GetComponent<Animator>();
  agent = GetComponent<NavAgent>();
  character = GetComponent<ThirdPersonCharacter>();
  if (SceneObject* p = player.Get()) playercol = p->GetComponent<Collider>();
  GameManager* gm = GameManager::instance.Get();
  player = gm ? gm->Player : ObjectRef();
  col = GetComponent<SphereCollider>();
  // The references above are set before this return because the trigger callbacks and onAttack use
  // them even when control is off.
  if (!CanControl) return;

  // The waypoints: children of this activity's group, in order. A short or missing group is an
  // authoring error; she then patrols what there is, or stands where she is.
  const int activity = PlayerPrefsManager::CurrentActivity();
  // A negative activity or one past the end gives a null group instead of a read outside the list:
  // with three groups, activity 3 is already out of range.
  SceneObject* group = activity >= 0 && size_t(activity) < butcherSpawnPoints.size()
                           ? butcherSpawnPoints[size_t(activity)].Get()
                           : nullptr;
  if (!group) {
    Log::Error(
        "EnemySightNew \"%s\": no waypoint group for activity %d (butcherSpawnPoints has %zu entries); "
        "she stands where she is",
        object().Path().c_str(), activity, butcherSpawnPoints.size());
    // An empty list makes Patrol return before it walks and skips the move to the first waypoint
    // below. The routine still starts, so a sighting can still send her chasing.
    waypoints.clear();
  } else {
    // The authored length is a ceiling. Five slots and three children leave three waypoints, while
    // five slots and eight children use the first five; cutting the list keeps GetChild below
    // within the children that exist.
    const size_t have = size_t(group->transform().childCount());
    if (waypoints.empty() || have < waypoints.size()) {
      Log::Error("EnemySightNew \"%s\": waypoint group %d \"%s\" has %zu children for %zu waypoints; she patrols %zu",
                 object().Path().c_str(), activity, group->name().c_str(), have, waypoints.size(),
                 std::min(have, waypoints.size()));
      waypoints.resize(std::min(have, waypoints.size()));
    }
    for (size_t i = 0; i < waypoints.size(); ++i) {
      SceneObject* g = butcherSpawnPoints[size_t(PlayerPrefsManager::CurrentActivity())].Get();
      if (!g) g = group;
      SceneObject& child = g->transform().GetChild(int(i))->object();
      waypoints[i] = child.ref();
      Log::Info("%s", child.name().c_str());
      Log::Info("Kuch be");
    }
  }

  // Hiding her ends a routine left from an earlier start-up, so one "FSM" runs afterwards.
  SceneObject* nun = gm && gm->Nun ? gm->Nun.Get() : &object();
  nun->SetActive(false);
  // Patrol begins at index 0 as well, so when she stands here her first patrol step finds the goal
  // within 1 m and moves on to the next index.
  if (!waypoints.empty()) nun->transform().SetPosition(waypoints[0]->transform().position());
  nun->SetActive(true);

  heightMultiplier = 0.59f;
  if (NavAgent* a = agent.Get()) {
    // The agent carries her position but not her rotation, so her facing has to come from
    // elsewhere, such as the LookAt in Investigate.
    a->updatePosition = true;
    a->updateRotation = false;
  }
  wayPointInd = 0;
  state = states::PATROL;
  // Must be set before the routine starts, because FSM returns at once while alive is false.
  alive = true;
  StartRoutine("FSM", FSM());
}

// Runs one step a frame and reads state afresh each time, so a change made by a physics callback
// takes effect on the next pass. The test of alive comes after the step: clearing it between
// frames still lets one more step run before the routine ends.
Routine EnemySightNew::FSM() {
  if (!alive) co_return;
  co_await NextFrame{};
  for (;;) {
    switch (state) {
      case states::PATROL: Patrol(); break;
      case states::CHASE: Chase(); break;
      case states::ATTACK:
        onAttack();
        Log::Info("tumhara Chal raha hai");
        break;
      case states::INVESTIGATE: Investigate(); break;
    }
    if (!alive) co_return;
    co_await NextFrame{};
  }
}

// Callers must have checked agent, which is used here without a test. Patrol, Chase and
// Investigate come through here every frame, so pathReported holds the log to one line per run of
// failures; only an accepted destination whose path is not partial clears it.
void EnemySightNew::Go(const Vec3& where) {
  NavAgent& a = *agent;
  if (!a.SetDestination(where)) {
    if (!pathReported) {
      if (!a.isOnNavMesh())
        Log::Error("EnemySightNew \"%s\": she is off the navigation mesh at (%.2f, %.2f, %.2f) and cannot walk",
                   object().Path().c_str(), transform().position().x, transform().position().y,
                   transform().position().z);
      else
        Log::Error("EnemySightNew \"%s\": nothing walkable near (%.2f, %.2f, %.2f); she keeps her last path",
                   object().Path().c_str(), where.x, where.y, where.z);
    }
    pathReported = true;
    return;
  }
  if (a.pathStatus() == NavMeshPathStatus::PathPartial) {
    if (!pathReported)
      Log::Error("EnemySightNew \"%s\": (%.2f, %.2f, %.2f) cannot be reached; she walks to the nearest point she can",
                 object().Path().c_str(), where.x, where.y, where.z);
    pathReported = true;
    return;
  }
  pathReported = false;
}

void EnemySightNew::Patrol() {
  if (!Require(agent, "agent") || !Require(character, "character")) return;
  // Takes down the layer that onAttack raises, so the attack pose does not stay over her walk.
  if (Animator* a = anim.Get()) a->SetLayerWeight(1, 0);
  agent->speed = patrolSpeed;
  if (waypoints.empty()) return;  // reported at start-up
  // The list is a public field and may be shortened while she walks, so the index is brought back
  // into range before it is used.
  if (wayPointInd >= int(waypoints.size())) wayPointInd = 0;
  SceneObject* wp = waypoints[size_t(wayPointInd)].Get();
  if (!wp) {
    // A waypoint destroyed since start-up: go on to the next one.
    wayPointInd = (wayPointInd + 1) % int(waypoints.size());
    return;
  }
  const Vec3 goal = wp->transform().position();
  // Within 1 m counts as arrived, and that pass only advances the index; walking resumes on the
  // next one. With three waypoints, index 2 steps to 3 and wraps to 0. Height is part of the
  // distance, so waypoints belong near the level she walks on.
  if (Distance(transform().position(), goal) > 1) {
    Go(goal);
    character->Move(agent->desiredVelocity());
  } else if (++wayPointInd >= int(waypoints.size())) {
    wayPointInd = 0;
  }
}

// The destination is renewed every frame so that her path follows a moving target. SightTest sets
// target along with CHASE, and OnTriggerExit clears it while leaving CHASE, so a null target here
// means that the object is gone or that state was set from elsewhere.
void EnemySightNew::Chase() {
  if (!Require(agent, "agent") || !Require(character, "character")) return;
  if (Animator* a = anim.Get()) a->SetLayerWeight(1, 0);
  agent->speed = chaseSpeed;
  Log::Info("Chasing");
  if (!Require(target, "target")) return;
  Go(target->transform().position());
  character->Move(agent->desiredVelocity());
}

// Runs every frame while the state is ATTACK, and can also be called from outside, so it does not
// look at state. The two halves are checked apart: without an animator the camera still turns, and
// without PlayerLookAt the animation still plays.
void EnemySightNew::onAttack() {
  if (Require(anim, "anim")) {
    anim->SetLayerWeight(1, 1);
    anim->SetBool("Attack", true);
  }
  if (Require(PlayerLookAt, "PlayerLookAt")) enemy::TurnCameraToward(*this, PlayerLookAt);
}

void EnemySightNew::Investigate() {
  timer += world().time().deltaTime;
  if (Require(agent, "agent") && Require(character, "character")) {
    // Her own position as the destination ends the path she was on, and the zero move tells the
    // character mover to stand still.
    Go(transform().position());
    character->Move(Vec3::Zero());
  }
  const Vec3 to = investigateSpot - transform().position();
  // LookAt needs a direction, so she does not turn when the spot is within 0.1 mm of her (1e-8 is
  // that distance squared).
  if (to.SquaredLength() > 1e-8f) transform().LookAt(investigateSpot);
  if (timer >= investigateWait) {
    // wayPointInd is left alone, so patrol goes on toward the waypoint she was walking to before.
    state = states::PATROL;
    timer = 0;
  }
}

void EnemySightNew::OnPhysicsStep() {
  if (!CanControl) return;
  SceneObject* p = player.Get();
  if (!p) return;  // start-up has not run yet
  SightTest();
}

void EnemySightNew::SightTest() {
  SceneObject& p = *player.Get();
  const Vec3 me = transform().position();
  const float d = Distance(p.transform().position(), me);
  const Vec3 o = me + Vec3::Up() * heightMultiplier;
  const Vec3 fwd = transform().forward();
  const Vec3 right = transform().right();
  // Adding two perpendicular unit vectors gives a direction halfway between them, so the side rays
  // point 45 degrees to the right and left. The sum is about 1.41 long, hence the normalising.
  const Vec3 dirs[3] = {fwd, (fwd + right).Normalized(), (fwd - right).Normalized()};
  for (const Vec3& dir : dirs) {
    // Only a ray whose way crosses something tagged like the player can end on it; the others
    // are not cast (the exact cast of three 60 m rays every step was most of a frame).
    if (!Physics::RayMayReachTag(o, dir, sightDistance, p.tag(), kDefaultRaycastLayers)) continue;
    RaycastHit hit;
    if (!Physics::Raycast(o, dir, hit, sightDistance, kDefaultRaycastLayers)) continue;
    SceneObject* seen = hit.object.Get();
    // Only the nearest hit counts, so a wall in front of the player hides them.
    if (!seen || seen->tag() != p.tag()) continue;
    Log::Info("HIT");
    // The distance is measured between the two objects' positions, not along the ray: at the
    // default 2.5 m a player at 2.5 m is attacked and one at 2.6 m is chased. When no ray hits,
    // state is not touched, so she keeps chasing after losing sight.
    state = d <= attackDistance ? states::ATTACK : states::CHASE;
    target = player;
  }
}

void EnemySightNew::OnTriggerEnter(Collider& other) {
  SceneObject& o = other.object();
  if (!player || o.ref() != player) return;
  state = states::INVESTIGATE;
  // The spot is a copy of where the player entered and does not follow them. A sight ray that hits
  // on a later physics step replaces INVESTIGATE with CHASE or ATTACK.
  investigateSpot = o.transform().position();
}

void EnemySightNew::OnTriggerExit(Collider& other) {
  SceneObject* p = player.Get();
  if (!p || other.object().tag() != p->tag()) return;
  // Leaving the volume ends whatever she was doing, a chase or an attack included, until a ray
  // finds the player again.
  state = states::PATROL;
  target = ObjectRef();
  playerInSight = false;
}

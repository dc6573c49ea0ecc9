/*
 * Turns the main camera and switches the player's body controller for enemy components.
 * GameManager::instance is looked up afresh on each call, so no handle to the controller, camera
 * or player is kept between calls. TurnCameraToward and ReleaseCamera share one rotator lookup,
 * which logs whatever is missing, while SetBodyController just returns when the controller or the
 * player is absent.
 */
#include "enemy/PlayerSeam.h"

#include <set>
#include <string>
#include <utility>

#include "gameplay/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/packages/FirstPersonController.h"

using namespace vesper;

namespace enemy {
namespace {

// One line per caller and problem: the attack asks every frame, and a missing rotator is an
// authoring error worth one line, not sixty a second.
void ReportOnce(const Component& caller, const char* what) {
  static std::set<std::pair<ComponentId, std::string>> seen;
  // insert().second is true only for a pair not seen before, so the same problem on a second
  // component still gets its own line.
  if (seen.insert({caller.componentId(), what}).second)
    Log::Error("%s \"%s\": %s", caller.typeName().c_str(), caller.object().Path().c_str(), what);
}

Component* Rotator(const Component& caller) {
  GameManager* gm = GameManager::instance.Get();
  Camera* cam = gm ? gm->MainCamera.Get() : nullptr;
  if (!cam) {
    ReportOnce(caller, "GameManager.MainCamera is not set; the camera cannot turn");
    return nullptr;
  }
  Component* rot = cam->object().GetComponent("CameraRotator");
  if (!rot) ReportOnce(caller, "the main camera has no CameraRotator; the camera cannot turn");
  return rot;
}

}  // namespace

bool TurnCameraToward(const Component& caller, ObjectRef view) {
  Component* rot = Rotator(caller);
  if (!rot) return false;
  rot->SetEnabled(true);
  // The field is written by name through reflection, and a missing field and a refused value end
  // in the same report. The rotator is already enabled by then, so a false result does not mean it
  // is off.
  const FieldInfo* f = rot->type()->FindField("currentview");
  std::string err;
  if (!f || !f->set(*rot, Value(view), err)) {
    ReportOnce(caller, "CameraRotator has no object field \"currentview\"");
    return false;
  }
  return true;
}

bool ReleaseCamera(const Component& caller) {
  Component* rot = Rotator(caller);
  if (rot) rot->SetEnabled(false);
  return rot != nullptr;
}

void SetBodyController(bool on) {
  GameManager* gm = GameManager::instance.Get();
  SceneObject* player = gm ? gm->Player.Get() : nullptr;
  if (!player) return;
  if (auto* body = player->GetComponent<FirstPersonController>()) body->SetEnabled(on);
}

}  // namespace enemy

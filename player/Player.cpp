/*
 * Casts one ray a frame from the camera and turns the result into a crosshair scale and a button
 * binding. The binding is renewed in each frame that finds a free interactable, so a click reaches
 * the one aimed at last; a target's interacted flag takes it off offer. The highlight methods
 * stand apart from the ray and share one remembered object and its material.
 */
#include "player/Player.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "player/PlayerShared.h"
#include "player/interactable.h"

using namespace vesper;

void Player::Reflect(ComponentType& t) {
  t.Field("interactabelRange", &Player::interactabelRange)
      .Field("Min", &Player::Min)
      .Field("Max", &Player::Max)
      .Field("InteractableMask", &Player::InteractableMask)
      .Field("camera", &Player::camera)
      .Field("actionbtn", &Player::actionbtn)
      .Field("sharedMaterial", &Player::sharedMaterial)
      .Field("orginalMaterial", &Player::orginalMaterial)
      .Field("lashtHighlightedObject", &Player::lashtHighlightedObject)
      .Field("Pointer", &Player::Pointer)
      .Required()
      .Op("Highlighted", &Player::Highlighted)
      .Op("ClearHighlightMaterial", &Player::ClearHighlightMaterial);
}

void Player::OnFirstFrame() {
  camera = object().GetComponentInChildren<Camera>();
  if (GameManager* gm = player_detail::Manager(*this)) actionbtn = gm->Interactionbtn;
}

void Player::EaseCrosshair(float toward) {
  if (!Require(Pointer, "Pointer")) return;
  Transform& t = Pointer->transform();
  const Vec3 s = t.localScale();
  // Each call covers 80% of what is left: from 1 toward 2 the scale becomes 1.8, then 1.96, so it
  // closes in without overshooting.
  t.SetLocalScale({s.x + (toward - s.x) * 0.8f, s.y + (toward - s.y) * 0.8f, s.z + (toward - s.z) * 0.8f});
}

void Player::OnFrame() {
  Camera* cam = camera.Get();
  if (!Require(camera, "camera")) return;
  const Transform& eye = cam->transform();
  RaycastHit hit;
  if (!Physics::Raycast(eye.position(), eye.forward(), hit, interactabelRange, InteractableMask)) {
    // Only a ray that hits nothing hides the button; a hit on a plain wall leaves it as it was.
    if (Button* b = actionbtn.Get()) b->object().SetActive(false);
    EaseCrosshair(Min);
    return;
  }
  SceneObject* aimed = hit.object.Get();
  interactable* target = aimed ? aimed->GetComponent<interactable>() : nullptr;
  EaseCrosshair(Max);
  // A wall, or something already in use: the button keeps whatever it was bound to.
  if (!target || target->interacted) return;
  // Set before the click can come, since an item's Pick takes PickableObject as the thing to hold.
  target->PickableObject = hit.object;
  if (!Require(actionbtn, "actionbtn")) return;
  Button& btn = *actionbtn;
  btn.object().SetActive(true);
  // Without this, every frame of aiming would add a listener and one click would call Interact
  // many times.
  btn.onClick.RemoveAllListeners();
  // A handle, not the pointer: the click may come after the object is gone.
  Ref<interactable> bound(target);
  btn.onClick.AddListener([bound] {
    if (interactable* i = bound.Get()) i->Interact();
  });
}

void Player::Highlighted(ObjectRef target) {
  // Highlighting the same object twice would save the highlight material as its original and lose
  // the real one.
  if (!target || target == lashtHighlightedObject) return;
  auto* renderer = target->GetComponent<MeshRenderer>();
  if (!renderer) return;
  orginalMaterial = renderer->sharedMaterialRef();
  renderer->SetSharedMaterial(sharedMaterial);
  lashtHighlightedObject = target;
}

void Player::ClearHighlightMaterial() {
  if (!lashtHighlightedObject) return;
  if (auto* renderer = lashtHighlightedObject->GetComponent<MeshRenderer>())
    renderer->SetSharedMaterial(orginalMaterial);
  // Forgetting the object lets it be highlighted again and turns a second clear into a no-op.
  lashtHighlightedObject = nullptr;
}
